/*
 * Checks that a list of map configurations survives being written as one text of NUL-ended strings
 * and read back. The text starts with a version number, then holds a title and its settings for
 * each entry, and an empty title ends it. The tests go through Serialize and Parse, with Config
 * supplying settings to compare against. The fuzz entry chains both calls over arbitrary bytes,
 * and the last test feeds it mutated texts made with BytesOfText, which TextOfBytes turns back
 * into characters.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/settings/GarminMapConfigList.h"
#include "support/FuzzReplay.h"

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

// Order counts, and two entries without a configuration are equal, as empty optionals compare
// equal.
bool SameEntries(const std::vector<GarminMapListEntry>& a, const std::vector<GarminMapListEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_Title != b[i].m_Title || a[i].m_Config != b[i].m_Config)
            return false;
    }
    return true;
}

// The saved-configurations text as UTF-16 code units, little-endian (the form the ini file
// stores).
std::wstring TextOfBytes(const uint8_t* data, size_t size)
{
    std::wstring text;
    // An odd last byte is left out: five bytes give two characters. Surrogates stay two separate
    // characters even where wchar_t is wider than 16 bits.
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    return text;
}

// Writes the low 16 bits of each character, low byte first, so U+2000 becomes 00 20. A character
// above U+FFFF would lose its upper bits and not come back through TextOfBytes.
std::string BytesOfText(std::wstring_view text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8 & 0xFF);
    }
    return bytes;
}

} // namespace

// The fuzz entry of the reader: whatever it reads, a save and a second read keep every
// entry, and a second save writes the same text.
int GarminMapConfigListFuzzOne(const uint8_t* data, size_t size)
{
    std::vector<GarminMapListEntry> read;
    GarminMapConfigList::Parse(read, TextOfBytes(data, size));
    // An entry takes at least one code unit, so there can't be more entries than units. Each
    // broken rule returns its own number, which tells them apart in a failure.
    if (read.size() > size / 2)
        return 1;
    std::wstring once, twice;
    GarminMapConfigList::Serialize(once, read);
    std::vector<GarminMapListEntry> again;
    GarminMapConfigList::Parse(again, once);
    // The comparison starts from what the first read made of the bytes, so blanks trimmed there
    // don't count as a loss.
    if (!SameEntries(read, again))
        return 2;
    GarminMapConfigList::Serialize(twice, again);
    return once == twice ? 0 : 3;
}

TEST(GarminMapConfigList, EmptyList)
{
    // The old content shows that Serialize replaces the text and doesn't append. What remains is
    // three characters: the version, its NUL, and the NUL of the empty title that ends the list.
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
    // The literals are split before digits because \0 followed by 5 would be read as the single
    // octal escape \05. Blanks at the ends of title and path are still there in the written text;
    // it is the reader that trims them.
    std::wstring start = L"4\0Alps  \0/maps/alps.img \t\0style.typ\0"
                         L"0x2a\0tile\0"
                         L"50\0"
                         L"120\0"s;
    EXPECT_EQ(text.substr(0, start.size()), start);
    // Parse appends to the list it gets: the entry already there stays first, and the two written
    // ones follow at 1 and 2.
    std::vector<GarminMapListEntry> read = {{L"kept", GarminMapConfig()}};
    GarminMapConfigList::Parse(read, text);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].m_Title, L"Alps");
    GarminMapConfig alps = Config(L"/maps/alps.img", 50);
    EXPECT_EQ(read[1].m_Config, alps);
    EXPECT_EQ(read[2].m_Title, L"Küste");
    EXPECT_EQ(read[2].m_Config, Config(L"/maps/coast", 100));
}

// Version 2 has neither tile filter nor font scale, which then read as empty and 100. Version 3
// adds the tile filter, and the row marked 5 is read with a font scale too. Version 1 and a
// missing version give no entries, even though a full entry follows.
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
        // Rows without entries have a null tileFilter and nothing at entries[0], so the checks
        // below must not run for them.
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
    // The eight strings after a title: four texts, then detail, font scale, type mode and label
    // flags.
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
    // The row's x stands where the detail belongs and gives 0, yet the entry is kept. Its last
    // string, 12abc, also lacks its NUL and still counts.
    GarminMapConfigList::Parse(entries, rows[3].text);
    EXPECT_EQ(entries[0].m_Config->m_Detail, 0);      // no digits
    EXPECT_EQ(entries[0].m_Config->m_LabelFlags, 12); // digits up to the first other character
}

// A title of white space used to be trimmed to nothing on reading and then written as the
// empty string that ends the list, losing that entry and every later one at the next save.
TEST(GarminMapConfigList, BlankTitlesKeepTheirEntriesThroughSaves)
{
    const struct {
        const wchar_t* title;
        const wchar_t* read; // the title as read back
    } rows[] = {
        {L"First", L"First"},      {L"   ", L""},      {L"\u2000", L""}, {L"\t \u3000", L""}, {L"", L""},
        {L"Alps \u2000", L"Alps"}, {L"Last", L"Last"},
    };
    std::vector<GarminMapListEntry> entries;
    // The index goes into both path and detail, so an entry that is lost, doubled or moved shows
    // up even among the titles that all read back as empty.
    for (size_t i = 0; i < std::size(rows); ++i)
        entries.push_back({rows[i].title, Config(L"/maps/" + std::to_wstring(i), static_cast<int>(i))});
    // Two saves: the second writes what the first read back.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        std::wstring text;
        GarminMapConfigList::Serialize(text, entries);
        std::vector<GarminMapListEntry> read;
        GarminMapConfigList::Parse(read, text);
        ASSERT_EQ(read.size(), std::size(rows));
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read[i].m_Title, rows[i].read);
            EXPECT_EQ(read[i].m_Config, Config(L"/maps/" + std::to_wstring(i), static_cast<int>(i)));
        }
        // From here on the blank titles are truly empty, so the second save has to keep five empty
        // titles apart from the end of the list.
        entries = std::move(read);
    }
}

TEST(GarminMapConfigList, FuzzReplay)
{
    // The seeds hold the awkward cases from the start: a title that trims to nothing, a trailing
    // blank, an empty path and a negative number.
    std::vector<GarminMapListEntry> entries = {
        {L"Alps", Config(L"/maps/alps.img", 50)},
        {L"\u2000", Config(L"/maps/coast", 100)},
        {L"Küste ", Config(L"", -7)},
    };
    std::wstring text;
    GarminMapConfigList::Serialize(text, entries);
    const std::wstring version2 = L"2\0A\0m\0t\0f\0"
                                  L"50\0"
                                  L"1\0"
                                  L"255\0"s;
    lvtest::FuzzOptions options;
    options.mutantsPerSeed = 400;
    options.derive = lvtest::FuzzCuts();
    // A NUL, a blank and U+2000 as code units.
    options.mutations.tokens = {std::string("\0\0", 2), std::string(" \0", 2), std::string("\0 ", 2)};
    // Inserted tokens can end a string early or make a title blank. Their lengths are given
    // explicitly above because a plain literal would stop at its first NUL.
    options.mutations.kinds.push_back(lvtest::FuzzChange::InsertToken);
    ASSERT_TRUE(
        lvtest::FuzzReplay({BytesOfText(text), BytesOfText(version2)}, GarminMapConfigListFuzzOne, options));
}
