#include <gtest/gtest.h>

#include "model/settings/GarminMapConfigList.h"

using namespace std::string_literals;

namespace {

GarminMapConfig Config(std::wstring map, int detail)
{
    GarminMapConfig c;
    c.m_MapFile = std::move(map);
    c.m_TypFile = L"style.typ";
    c.m_TypFilter = L"0x2a";
    c.m_TileFilter = L"tile";
    c.m_Detail = detail;
    c.m_FontScale = 120;
    c.m_TypMode = 2;
    c.m_LabelFlags = -1;
    return c;
}

} // namespace

TEST(GarminMapConfigList, EmptyList)
{
    std::wstring text = L"old";
    GarminMapConfigList::Serialize(text, {});
    EXPECT_EQ(text, L"4\0\0"s);
    std::vector<GarminMapListEntry> entries;
    GarminMapConfigList::Parse(entries, text);
    EXPECT_TRUE(entries.empty());
}

TEST(GarminMapConfigList, RoundTrip)
{
    std::vector<GarminMapListEntry> entries = {
        {L"Alps  ", Config(L"/maps/alps.img \t", 50)},
        {L"Küste", Config(L"/maps/coast", 100)},
        {L"<Preferences...>", std::nullopt}, // ends what is written
        {L"Never", Config(L"x", 1)},
    };
    std::wstring text;
    GarminMapConfigList::Serialize(text, entries);
    std::wstring start = L"4\0Alps  \0/maps/alps.img \t\0style.typ\0"
                         L"0x2a\0tile\0"
                         L"50\0"
                         L"120\0"s;
    EXPECT_EQ(text.substr(0, start.size()), start);
    std::vector<GarminMapListEntry> read = {{L"kept", GarminMapConfig()}};
    GarminMapConfigList::Parse(read, text);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].m_Title, L"Alps");
    GarminMapConfig alps = Config(L"/maps/alps.img", 50);
    EXPECT_EQ(read[1].m_Config, alps);
    EXPECT_EQ(read[2].m_Title, L"Küste");
    EXPECT_EQ(read[2].m_Config, Config(L"/maps/coast", 100));
}

TEST(GarminMapConfigList, OlderAndNewerVersions)
{
    struct Row {
        std::wstring text;
        size_t count;
        const wchar_t* tileFilter;
        int fontScale;
    } rows[] = {
        {L"2\0T\0map\0typ\0filter\0"
         L"60\0"
         L"0\0"
         L"7\0\0"s,
         1, L"", 100},
        {L"3\0T\0map\0typ\0filter\0tiles\0"
         L"60\0"
         L"0\0"
         L"7\0\0"s,
         1, L"tiles", 100},
        {L" +5\0T\0map\0typ\0filter\0tiles\0"
         L"60\0"
         L"80\0"
         L"0\0"
         L"7\0\0"s,
         1, L"tiles", 80},
        {L"1\0T\0map\0typ\0filter\0"
         L"60\0"
         L"0\0"
         L"7\0\0"s,
         0, nullptr, 0},
        {L"\0T\0map\0typ\0filter\0"
         L"60\0"
         L"0\0"
         L"7\0\0"s,
         0, nullptr, 0},
        {L""s, 0, nullptr, 0},
    };
    for (const Row& row : rows) {
        std::vector<GarminMapListEntry> entries;
        GarminMapConfigList::Parse(entries, row.text);
        ASSERT_EQ(entries.size(), row.count) << row.text.size();
        if (!row.count)
            continue;
        const GarminMapConfig& c = *entries[0].m_Config;
        EXPECT_EQ(c.m_MapFile, L"map");
        EXPECT_EQ(c.m_TypFilter, L"filter");
        EXPECT_EQ(c.m_TileFilter, row.tileFilter);
        EXPECT_EQ(c.m_Detail, 60);
        EXPECT_EQ(c.m_FontScale, row.fontScale);
        EXPECT_EQ(c.m_TypMode, 0);
        EXPECT_EQ(c.m_LabelFlags, 7);
    }
}

TEST(GarminMapConfigList, HowReadingEnds)
{
    const std::wstring entry = L"map\0typ\0f\0t\0"
                               L"1\0"
                               L"2\0"
                               L"3\0"
                               L"4\0"s;
    struct Row {
        std::wstring text;
        size_t count;
    } rows[] = {
        {L"4\0A\0"s + entry + L"\0B\0"s + entry, 1}, // an empty title ends the list
        {L"4\0A\0"s + entry + L"B\0map\0typ"s, 1},   // an entry that ends early is dropped
        {L"4\0A\0map\0typ\0f\0t\0"
         L"1\0"
         L"2\0"
         L"3\0"
         L"4"s,
         1}, // last string without its NUL
        {L"4\0A\0map\0typ\0f\0t\0x\0y\0z\0"
         L"12abc"s,
         1},
    };
    for (const Row& row : rows) {
        std::vector<GarminMapListEntry> entries;
        GarminMapConfigList::Parse(entries, row.text);
        EXPECT_EQ(entries.size(), row.count) << row.text.size();
    }
    std::vector<GarminMapListEntry> entries;
    GarminMapConfigList::Parse(entries, rows[3].text);
    EXPECT_EQ(entries[0].m_Config->m_Detail, 0);      // no digits
    EXPECT_EQ(entries[0].m_Config->m_LabelFlags, 12); // digits up to the first other character
}
