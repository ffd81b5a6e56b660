// The tokenizer shared by the two filter languages of the Garmin display (tile filter and
// TYP filter): words, numbers, one-character symbols and comments over a wide text. The
// languages differ in their symbols and their numbers; the token kinds are each
// language's own numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ExprToken {
    int kind = 0;
    std::wstring text;
    double number = 0;  // tile filter
    uint32_t value = 0; // TYP filter
    size_t position = 0;
};

class ExprLexer {
public:
    enum class Language { Tile, Typ };

    explicit ExprLexer(Language language) : m_language(language) {}

    void Reset(std::wstring_view text)
    {
        m_text = text;
        m_cursor = 0;
    }
    size_t End() const { return m_text.size(); }
    std::wstring_view Rest(size_t position) const
    {
        return position < m_text.size() ? m_text.substr(position) : std::wstring_view();
    }

    // The next token of any kind (line comments included); block comments and blanks are
    // skipped. A character that starts no token, or a number out of bounds, leaves the
    // token kind "none" and the cursor on it.
    void NextToken(ExprToken& token);

    // The kinds of each language.
    int Word() const { return 0; }
    int Number() const { return 1; }
    int LineComment() const { return m_language == Language::Tile ? 6 : 7; }
    int EndOfText() const { return m_language == Language::Tile ? 7 : 8; }
    int OpenComment() const { return m_language == Language::Tile ? 8 : 9; }
    int None() const { return m_language == Language::Tile ? 9 : 10; }

private:
    int SymbolKind(wchar_t c) const;
    bool ReadTileNumber(ExprToken& token);
    bool ReadTypNumber(ExprToken& token);

    Language m_language;
    std::wstring_view m_text;
    size_t m_cursor = 0;
};
