#include "model/settings/GarminMapConfigList.h"

#include "model/text/NumberScan.h"
#include "model/text/WideChars.h"

namespace {

constexpr int kVersion = 4;

void AppendString(std::wstring& text, std::wstring_view s)
{
    text += s;
    text += L'\0';
}

// The decimal number at the start: blanks and a sign allowed, 0 when there are no digits;
// values beyond the 32-bit range are held at its ends.
int ToInt(std::wstring_view s)
{
    size_t i = 0;
    while (i < s.size() && IsSpaceChar(s[i]))
        ++i;
    int64_t value = 0;
    return ScanInteger(s, i, 10, value) ? ClampToInt(value) : 0;
}

// Reads the strings one by one; the last one may run to the end without its zero.
class Reader {
public:
    explicit Reader(std::wstring_view text) : m_text(text) {}
    bool Next(std::wstring& out)
    {
        if (m_pos >= m_text.size())
            return false;
        size_t end = m_text.find(L'\0', m_pos);
        if (end == std::wstring_view::npos)
            end = m_text.size();
        out.assign(m_text.substr(m_pos, end - m_pos));
        m_pos = end + 1;
        return true;
    }
    bool NextInt(int32_t& out)
    {
        std::wstring s;
        if (!Next(s))
            return false;
        out = ToInt(s);
        return true;
    }

private:
    std::wstring_view m_text;
    size_t m_pos = 0;
};

} // namespace

void GarminMapConfigList::Serialize(std::wstring& text, const std::vector<GarminMapListEntry>& entries)
{
    text.clear();
    AppendString(text, std::to_wstring(kVersion));
    for (const GarminMapListEntry& entry : entries) {
        if (!entry.m_Config)
            break;
        const GarminMapConfig& c = *entry.m_Config;
        // An empty string ends the list: a title of nothing but white space (which the
        // reader trims away) is written as one blank, so that the entry reads back.
        std::wstring title = entry.m_Title;
        TrimRightSpace(title);
        AppendString(text, title.empty() ? std::wstring_view(L" ") : std::wstring_view(entry.m_Title));
        AppendString(text, c.m_MapFile);
        AppendString(text, c.m_TypFile);
        AppendString(text, c.m_TypFilter);
        AppendString(text, c.m_TileFilter);
        for (int32_t n : {c.m_Detail, c.m_FontScale, c.m_TypMode, c.m_LabelFlags})
            AppendString(text, std::to_wstring(n));
    }
    text += L'\0';
}

void GarminMapConfigList::Parse(std::vector<GarminMapListEntry>& entries, std::wstring_view text)
{
    Reader reader(text);
    std::wstring s;
    if (!reader.Next(s))
        return;
    int version = ToInt(s);
    if (version < 2)
        return;
    for (;;) {
        GarminMapListEntry entry;
        // Only an empty string ends the list; a title that trims to nothing still
        // carries a configuration.
        if (!reader.Next(entry.m_Title) || entry.m_Title.empty())
            return;
        GarminMapConfig c;
        if (!reader.Next(c.m_MapFile) || !reader.Next(c.m_TypFile) || !reader.Next(c.m_TypFilter))
            return;
        if (version > 2 && !reader.Next(c.m_TileFilter))
            return;
        if (!reader.NextInt(c.m_Detail))
            return;
        if (version > 3 && !reader.NextInt(c.m_FontScale))
            return;
        if (!reader.NextInt(c.m_TypMode) || !reader.NextInt(c.m_LabelFlags))
            return;
        TrimRightSpace(entry.m_Title);
        c.TrimRightAll();
        entry.m_Config = std::move(c);
        entries.push_back(std::move(entry));
    }
}
