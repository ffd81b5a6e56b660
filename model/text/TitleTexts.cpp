/*
 * Builds one-line texts: titles joined from two parts, and multi-line text flattened by a single
 * helper. The buffer and the string form share that helper and differ in the room they give it,
 * which is what decides whether the text can be cut.
 */
#include "model/text/TitleTexts.h"

#include "model/text/Format.h"
#include "model/text/VersionInfo.h"
#include "model/text/WideChars.h"
#include "resources/StringTable.h"

namespace {

constexpr std::wstring_view kLineBreak = L" \u00B7 ";

// Appends the flattened text to `out` while it holds fewer than `room` characters.
void AppendFlattened(std::wstring& out, std::wstring_view text, size_t room)
{
    // Trimming comes before the copy, so line feeds at the end never turn into a dangling
    // separator.
    size_t end = text.size();
    while (end > 0 && IsSpaceChar(text[end - 1]))
        --end;
    for (size_t i = 0; i < end; ++i) {
        wchar_t c = text[i];
        if (c == L'\r')
            continue;
        if (c == L'\n') {
            // A separator goes in whole or the copy ends: with room 5, "abc\nd" stops at "abc",
            // because 3 + 3 exceeds 5.
            if (out.size() + kLineBreak.size() > room)
                break;
            out += kLineBreak;
        } else {
            if (out.size() + 1 > room)
                break;
            out += c;
        }
    }
}

} // namespace

std::wstring JoinTitle(std::wstring_view first, std::wstring_view second)
{
    if (first.empty() && second.empty())
        return GetAppName();
    if (first.empty())
        return std::wstring(second);
    if (second.empty())
        return std::wstring(first);
    std::wstring title(first);
    title += L" - ";
    title += second;
    return title;
}

std::wstring JoinTitleRes(std::wstring_view first, int stringId)
{
    return JoinTitle(first, LoadStringResource(stringId));
}

size_t FlattenLines(wchar_t* buffer, size_t size, std::wstring_view text)
{
    if (size == 0)
        return 0;
    std::wstring out;
    AppendFlattened(out, text, size - 1);
    out.copy(buffer, out.size());
    buffer[out.size()] = L'\0';
    return out.size();
}

std::wstring FlattenLinesToString(std::wstring_view text)
{
    std::wstring out;
    // One input character yields at most three output characters, the length of the separator, so
    // this room cannot run out.
    AppendFlattened(out, text, text.size() * kLineBreak.size());
    return out;
}
