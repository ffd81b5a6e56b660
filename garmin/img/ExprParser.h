// What the recursive-descent parsers of the two filter languages share: the current token,
// the first error's position, and the op list their rules append to.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "garmin/img/ExprLexer.h"

template <class Value> class ExprParser {
public:
    struct Operation {
        int op = 0;
        Value value{};
    };

    const std::vector<Operation>& GetOps() const { return m_ops; }

protected:
    explicit ExprParser(ExprLexer::Language language) : m_lexer(language) {}

    // Clears the op list and the error and reads the first token.
    void Begin(std::wstring_view text)
    {
        m_ops.clear();
        m_failed = false;
        m_errorPosition = 0;
        m_lexer.Reset(text);
        Advance();
    }
    // True with the end of the text as position; false with the error's position and no
    // ops. `position` may be null.
    bool Finish(size_t* position)
    {
        if (m_failed)
            m_ops.clear();
        if (position)
            *position = m_failed ? m_errorPosition : m_lexer.End();
        return !m_failed;
    }

    // The next token that is no line comment.
    void Advance()
    {
        do
            m_lexer.NextToken(m_token);
        while (m_token.kind == m_lexer.LineComment());
    }
    // Records the current token's position as the error, unless one is recorded.
    void Fail()
    {
        if (m_failed)
            return;
        m_failed = true;
        m_errorPosition = m_token.position;
    }
    void Expect(int kind)
    {
        if (m_failed)
            return;
        if (m_token.kind == kind)
            Advance();
        else
            Fail();
    }
    void Emit(int op, Value value)
    {
        if (!m_failed)
            m_ops.push_back({op, value});
    }
    bool IsWord(const wchar_t* word) const { return m_token.kind == m_lexer.Word() && m_token.text == word; }

    ExprLexer m_lexer;
    ExprToken m_token;
    bool m_failed = false;
    size_t m_errorPosition = 0;
    std::vector<Operation> m_ops;
};
