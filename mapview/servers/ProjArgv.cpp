/*
 * Works in two passes, tokens first and pointers second, because a growing token vector may move
 * its strings and leave earlier pointers dangling.
 */
#include "mapview/servers/ProjArgv.h"

#include "model/text/TextEncoding.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

ProjArgv::ProjArgv(std::wstring_view definition)
{
    const std::string text = WideToAnsiString(definition);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (i > start)
            m_tokens.emplace_back(text, start, i - start);
    }
    m_argv.reserve(m_tokens.size() + 1);
    for (std::string& token : m_tokens)
        m_argv.push_back(token.data());
    // GetCount() leaves this null out; blank text gives a vector holding nothing else.
    m_argv.push_back(nullptr);
}
