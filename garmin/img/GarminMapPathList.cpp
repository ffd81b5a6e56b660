/*
 * Splits a '|'-separated text into paths, classifies each by a look at the file system, and puts
 * the first entry's folder in place of a placeholder in other texts. Parse checks the whole syntax
 * before it touches the file system, and ExpandMapDir works from the entries Parse left. The kinds
 * are as of the parse and are not refreshed.
 */
#include "garmin/img/GarminMapPathList.h"

#include <filesystem>
#include <system_error>

#include "platform/NativePath.h"

namespace {

// Skipped between items. A line break is not included: it begins an unquoted path and is trimmed
// off there.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v';
}

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A path whose status cannot be read counts as missing; whatever exists and is not a folder counts
// as a file.
GarminMapPathEntry::Kind KindOf(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), error);
    if (error || !std::filesystem::exists(status))
        return GarminMapPathEntry::Kind::Missing;
    return std::filesystem::is_directory(status) ? GarminMapPathEntry::Kind::Folder
                                                 : GarminMapPathEntry::Kind::File;
}

// Independent of the locale: 'A' (65) becomes 'a' (97), and letters outside A to Z stay as they
// are.
wchar_t LowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

} // namespace

bool GarminMapPathList::Parse(std::wstring_view text, size_t* stop)
{
    Clear();
    std::vector<std::wstring> paths;
    bool expectPath = true; // at the start and after a separator
    bool sawSeparator = false;
    size_t i = 0;
    auto fail = [&](size_t at) {
        Clear();
        if (stop)
            *stop = at;
        return false;
    };
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        const size_t start = i;
        if (text[i] == L'|') {
            // A separator where a path is due: "|A" stops at 0, "A||B" at 2.
            if (expectPath)
                return fail(start);
            expectPath = true;
            sawSeparator = true;
            ++i;
            continue;
        }
        // Reached after a closing quote, as an unquoted path runs up to the next separator: "A" B,
        // with A in quotes, stops at 4.
        if (!expectPath)
            return fail(start);
        std::wstring_view path;
        if (text[i] == L'"') {
            // Looks for the bar as well, so a quote left open is reported at its opening position
            // and does not swallow the next path.
            const size_t close = text.find_first_of(L"\"|", i + 1);
            if (close == std::wstring_view::npos || text[close] == L'|')
                return fail(start);
            path = Trim(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != L'|') {
                // A quote may not appear inside an unquoted path: A"B stops at 1.
                if (text[end] == L'"')
                    return fail(end);
                ++end;
            }
            path = Trim(text.substr(i, end - i));
            i = end;
        }
        paths.emplace_back(path);
        expectPath = false;
    }
    // Tells a trailing separator, as in "A|", from an empty text, which is valid.
    if (sawSeparator && expectPath)
        return fail(i);
    for (std::wstring& path : paths) {
        // An empty pair of quotes is correct syntax but gives no entry, so Parse can succeed with
        // an empty list.
        if (path.empty())
            continue;
        GarminMapPathEntry entry;
        // Looked up before the path is moved away below.
        entry.kind = KindOf(path);
        entry.path = std::move(path);
        m_entries.push_back(std::move(entry));
    }
    if (stop)
        *stop = text.size();
    return true;
}

std::wstring GarminMapPathList::ExpandMapDir(std::wstring_view text) const
{
    if (m_entries.empty() || m_entries.front().kind == GarminMapPathEntry::Kind::Missing)
        return std::wstring(text);
    const GarminMapPathEntry& first = m_entries.front();
    std::wstring folder = first.path;
    if (first.kind == GarminMapPathEntry::Kind::File)
        folder = WidePath(NativePath(first.path).parent_path());
    // "D:\Maps\" becomes "D:\Maps", so text such as "<mapdir>\x" gets one separator; a lone "/" is
    // kept.
    while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();

    static constexpr std::wstring_view kPlaceholder = L"<mapdir>";
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        // The length test keeps text[i + k] in range near the end.
        bool match = text.size() - i >= kPlaceholder.size();
        for (size_t k = 0; match && k < kPlaceholder.size(); ++k)
            match = LowerAscii(text[i + k]) == kPlaceholder[k];
        if (match) {
            // The inserted folder goes straight to the output and is not searched for the
            // placeholder again.
            out += folder;
            i += kPlaceholder.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}
