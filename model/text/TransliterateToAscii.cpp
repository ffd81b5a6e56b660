/*
 * Builds the ASCII form in a local string, with a table lookup for units above 0x7F, and moves it
 * to the output at the end. The input may therefore view the very string that receives the result.
 */
#include "model/text/TransliterateToAscii.h"

#include <cstdint>
#include <utility>

#include "model/detail/TranslitTable.h"

namespace {

bool IsAsciiSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

} // namespace

bool TransliterateToAscii(std::wstring& out, std::wstring_view in, bool lowerCase)
{
    std::wstring result;
    result.reserve(in.size());
    // Whether the last non-empty replacement ended in white space with nothing copied since.
    bool pendingSpace = false;
    for (wchar_t c : in) {
        uint32_t unit = static_cast<uint32_t>(c);
        if (unit <= 0x7F) {
            // "Zhong " followed by two blanks loses the first of them and keeps the second, since
            // the flag is cleared after one ASCII character.
            if (!(pendingSpace && IsAsciiSpace(c)))
                result += c;
            pendingSpace = false;
            continue;
        }
        std::string_view text = model::detail::TranslitEntry(unit);
        if (text.empty())
            continue;
        result.append(text.begin(), text.end());
        pendingSpace = IsAsciiSpace(static_cast<wchar_t>(text.back()));
    }
    // The flag implies that the last character is a replacement's own blank, so the string is not
    // empty here.
    if (pendingSpace)
        result.pop_back();
    if (lowerCase) {
        for (wchar_t& c : result) {
            if (c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    out = std::move(result);
    return true;
}
