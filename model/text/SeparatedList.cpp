/*
 * Writes and reads lists of texts and integers in one string, each item closed by a semicolon. The
 * writers append to the string; the readers move a position the caller holds, so items must be
 * read in the order they were written. ReadListItem finds and unescapes an item and the string and
 * integer readers build on it, while ReadListChars takes raw characters without looking for a
 * separator.
 */
#include "model/text/SeparatedList.h"

#include <climits>

namespace {

constexpr wchar_t kSeparator = L';';
constexpr wchar_t kEscape = L'\\';
// Added after a trailing backslash so that it does not escape the separator.
constexpr wchar_t kGuard = L' ';

// The length of the text without its trailing guards when what precedes them is a
// backslash; npos otherwise.
size_t GuardedLength(std::wstring_view text)
{
    // An "a\" followed by two blanks gives 2; "a" followed by two blanks gives npos.
    size_t n = text.size();
    while (n > 0 && text[n - 1] == kGuard)
        --n;
    return n > 0 && text[n - 1] == kEscape ? n : std::wstring_view::npos;
}

} // namespace

std::wstring EscapeListSeparator(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == kSeparator)
            out += kEscape;
        // Backslashes are not doubled, which is why an item ending in one needs the guard that
        // AppendListItem adds.
        out += c;
    }
    return out;
}

std::wstring UnescapeListSeparator(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash before anything but a separator is plain text: "a\;b" gives "a;b", while
        // "a\b" stays as it is.
        if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == kSeparator)
            ++i;
        out += text[i];
    }
    return out;
}

void AppendListItem(std::wstring& list, std::wstring_view item)
{
    list += EscapeListSeparator(item);
    // An item that already ends in a backslash and a blank gets a second blank, so that the
    // reader, taking off one, restores it exactly.
    if (GuardedLength(item) != std::wstring_view::npos)
        list += kGuard;
    list += kSeparator;
}

void AppendListInt(std::wstring& list, int value)
{
    list += std::to_wstring(value);
    list += kSeparator;
}

bool ReadListItem(std::wstring& item, const wchar_t*& pos, const wchar_t* end)
{
    const wchar_t* start = pos;
    for (const wchar_t* p = start; p < end; ++p) {
        // The start test keeps p[-1] inside this item, so a separator right at the position ends
        // an empty item.
        if (*p == kSeparator && (p == start || p[-1] != kEscape)) {
            item = UnescapeListSeparator(std::wstring_view(start, static_cast<size_t>(p - start)));
            // Only a guarded backslash can end in a backslash and blanks: drop the guard.
            if (GuardedLength(item) != std::wstring_view::npos && !item.empty() && item.back() == kGuard)
                item.pop_back();
            pos = p + 1;
            return true;
        }
    }
    pos = end;
    return false;
}

bool ReadListString(std::wstring& item, const wchar_t*& pos, const wchar_t* end)
{
    return ReadListItem(item, pos, end);
}

bool ReadListInt(int& value, const wchar_t*& pos, const wchar_t* end)
{
    std::wstring item;
    if (!ReadListItem(item, pos, end))
        return false;
    size_t i = 0;
    while (i < item.size() && (item[i] == L' ' || item[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == L'+' || item[i] == L'-'))
        negative = item[i++] == L'-';
    long long number = 0;
    for (; i < item.size() && item[i] >= L'0' && item[i] <= L'9'; ++i) {
        number = number * 10 + (item[i] - L'0');
        // Capped one above INT_MAX so that negation can still reach INT_MIN; the positive case is
        // cut to INT_MAX below.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        number = -number;
    value = static_cast<int>(number > INT_MAX ? INT_MAX : number);
    return true;
}

bool ReadListChars(std::wstring& chars, int count, const wchar_t*& pos, const wchar_t* end)
{
    if (count < 0 || end - pos < count)
        return false;
    chars.assign(pos, static_cast<size_t>(count));
    pos += count;
    return true;
}
