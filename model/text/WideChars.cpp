/*
 * Classifies and maps characters through one shared ctype facet, obtained on first use. ASCII is
 * answered directly, without the facet; other characters go to it. FoldCase and TrimRightSpace
 * apply the single-character functions to whole strings.
 */
#include "model/text/WideChars.h"

#include <locale>
#include <stdexcept>

#include "model/text/UnicodeCtype.h"

const std::ctype<wchar_t>& UnicodeCtype()
{
    // Never destroyed: a settings store flushed during static destruction still folds names.
    static const std::locale* locale = [] {
        try {
            return new std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            // The std::locale constructor throws when the named locale is not installed.
            return new std::locale(std::locale::classic()); // ASCII letters only
        }
    }();
    // The reference stays valid as long as a locale holding the facet exists, which the
    // undestroyed object ensures.
    return std::use_facet<std::ctype<wchar_t>>(*locale);
}

wchar_t UpperChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? static_cast<wchar_t>(c - 'a' + 'A') : c;
    return UnicodeCtype().toupper(c);
}

wchar_t LowerChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? static_cast<wchar_t>(c - 'A' + 'a') : c;
    return UnicodeCtype().tolower(c);
}

std::wstring FoldCase(std::wstring_view name)
{
    std::wstring out(name);
    // One character maps to one, so the length never changes and ß cannot become "SS".
    for (wchar_t& c : out)
        c = UpperChar(c);
    return out;
}

bool IsSpaceChar(wchar_t c)
{
    if (c < 0x80)
        return c == L' ' || (c >= L'\t' && c <= L'\r');
    return UnicodeCtype().is(std::ctype_base::space, c);
}

void TrimRightSpace(std::wstring& s)
{
    size_t end = s.size();
    while (end > 0 && IsSpaceChar(s[end - 1]))
        --end;
    s.erase(end);
}
