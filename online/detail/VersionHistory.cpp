/*
 * Cuts history text into dated entries and builds the text of what is new. One pass notes where
 * each date line and its text begin, a second fills a map keyed by date with the text between
 * neighbouring dates. The news parses both histories this way, drops the built-in dates from the
 * remote map and walks the rest from the highest key down.
 */
#include "online/detail/VersionHistory.h"

#include <cwctype>
#include <vector>

#include "model/text/Format.h"

namespace online::detail {

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The line [begin, end) (without its '\n') is a date line; its key in `key`.
bool ReadDateLine(std::wstring_view line, uint32_t& key)
{
    if (line.size() < 10)
        return false;
    static const char kShape[] = "dddd-dd-dd";
    uint32_t value = 0;
    for (size_t i = 0; i < 10; ++i) {
        if (kShape[i] == 'd') {
            if (!IsDigit(line[i]))
                return false;
            // "2021-03-01" becomes 20210301, so the map's key order is date order; eight digits
            // fit 32 bits.
            value = value * 10 + static_cast<uint32_t>(line[i] - L'0');
        } else if (line[i] != L'-' && line[i] != L'_') {
            return false;
        }
    }
    const std::wstring_view rest = line.substr(10);
    if (rest.size() > 2 || (rest.size() == 2 && rest[1] != L'\r'))
        return false;
    key = value;
    return true;
}

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::map<uint32_t, std::wstring> ParseVersionHistory(std::wstring_view text)
{
    struct DateLine {
        size_t start;     // of the date
        size_t textStart; // after the line's '\n'
        uint32_t key;
    };
    std::vector<DateLine> dates;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L'\n', start);
        // A last line without '\n' is not tested as a date; it stays in the text of the entry
        // before it.
        if (end == std::wstring_view::npos)
            break;
        uint32_t key = 0;
        if (ReadDateLine(text.substr(start, end - start), key))
            dates.push_back({start, end + 1, key});
        start = end + 1;
    }
    std::map<uint32_t, std::wstring> entries;
    for (size_t i = 0; i < dates.size(); ++i) {
        const size_t end = i + 1 < dates.size() ? dates[i + 1].start : text.size();
        if (end - dates[i].start < 11)
            continue;
        entries[dates[i].key] = std::wstring(Trim(text.substr(dates[i].textStart, end - dates[i].textStart)));
    }
    return entries;
}

bool FormatVersionNews(std::wstring& out, std::wstring_view remote, std::wstring_view builtIn,
                       unsigned maxLines)
{
    out.clear();
    std::map<uint32_t, std::wstring> news = ParseVersionHistory(remote);
    // Only the date decides: a remote entry with a built-in date is dropped even when its text
    // differs.
    for (const auto& known : ParseVersionHistory(builtIn))
        news.erase(known.first);

    auto more = [&](size_t done) {
        StrAppendFormat(out, L"\n... and %lu more improvements.\n",
                        static_cast<unsigned long>(news.size() - done));
    };
    unsigned lines = 0;
    size_t done = 0;
    for (auto it = news.rbegin(); it != news.rend(); ++it) {
        const std::wstring& text = it->second;
        // The limit fell on the end of the previous entry: the rest is left out too.
        if (maxLines != 0 && lines >= maxLines) {
            // An earlier entry ended with '\n'; it goes because the closing line brings its own.
            out.pop_back();
            more(done);
            return true;
        }
        for (size_t pos = text.find(L'\n'); pos != std::wstring::npos; pos = text.find(L'\n', pos + 1)) {
            ++lines;
            // With a limit of 3 and two-line entries, the first entry brings the count to 2 and
            // the break inside the second to 3: the second's first line is kept, yet that entry
            // still counts as left out.
            if (maxLines != 0 && lines >= maxLines) {
                const size_t cut = pos > 0 && text[pos - 1] == L'\r' ? pos - 1 : pos;
                out.append(text, 0, cut);
                more(done);
                return true;
            }
        }
        out += text;
        out += L'\n';
        ++lines;
        ++done;
    }
    // New entries whose texts are all empty leave only line breaks, so they end up as nothing new.
    while (!out.empty() && std::iswspace(static_cast<wint_t>(out.back())))
        out.pop_back();
    return !out.empty();
}

} // namespace online::detail
