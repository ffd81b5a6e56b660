// The map-file text of a map configuration, and the TDB and MDX files of map folders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminMapPathList.h"
#include "garmin/img/GarminMdxFile.h"
#include "garmin/img/GarminTdbFile.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace {

// Feeds hand-made texts and byte strings to the path list parser and to the TDB and MDX readers,
// and checks both what they accept and the state a rejection leaves behind. The path tests create
// real files and folders in a temporary directory, because an entry's kind depends on what is on
// disk. The binary tests build their input from little-endian numbers and length-led records, then
// shorten or reorder it to hit one rule at a time.
std::wstring W(const std::filesystem::path& path)
{
    return WidePath(path);
}

// Writes the low byte first, whatever the byte order of the host: Le(10000003, 4) gives 83 96 98
// 00 in hex.
std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The length counts the body alone, without the three bytes of type and length. A 'P' record with
// a 10-byte body begins 50 0A 00 and is 13 bytes long.
std::string TdbRecord(char type, const std::string& body)
{
    return std::string(1, type) + Le(static_cast<uint32_t>(body.size()), 2) + body;
}

} // namespace

TEST(GarminMapPathListTest, ParsesQuotedAndPlainPathsAndFindsTheirKinds)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a map.img", "x");
    std::filesystem::create_directory(dir / "folder");
    const std::wstring file = W(dir / "a map.img"), folder = W(dir / "folder"), missing = W(dir / "none.img");

    GarminMapPathList list;
    // Blanks are trimmed outside the quotes and also just inside them, while the blank within "a
    // map.img" stays. The missing path still gets an entry.
    ASSERT_TRUE(list.Parse(L"  \"  " + file + L" \" |\t\"" + folder + L"\"  | " + missing + L"  "));
    ASSERT_EQ(list.GetEntries().size(), 3u);
    EXPECT_EQ(list.GetEntries()[0].path, file);
    EXPECT_EQ(list.GetEntries()[0].kind, GarminMapPathEntry::Kind::File);
    EXPECT_EQ(list.GetEntries()[1].kind, GarminMapPathEntry::Kind::Folder);
    EXPECT_EQ(list.GetEntries()[2].path, missing);
    EXPECT_EQ(list.GetEntries()[2].kind, GarminMapPathEntry::Kind::Missing);

    // Empty quoted paths add nothing; an empty text is a valid, empty list.
    ASSERT_TRUE(list.Parse(L"\"\" | \"" + file + L"\""));
    EXPECT_EQ(list.GetEntries().size(), 1u);
    ASSERT_TRUE(list.Parse(L"  "));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(GarminMapPathListTest, RejectsBrokenTextsAtTheOffendingToken)
{
    // The stop is a zero-based offset into the text. In "a" "b" the second opening quote is
    // character 4; for a trailing separator the stop is the length of the text, also 4.
    const struct {
        const wchar_t* text;
        size_t stop;
    } cases[] = {
        {L"a||b", 2},        // two separators in a row
        {L"| a", 0},         // leading separator
        {L"a | ", 4},        // trailing separator
        {L"\"a\" \"b\"", 4}, // a path right after a path
        {L"\"a|b\" | c", 0}, // a separator inside quotes
        {L"\"a", 0},         // unterminated quote
        {L"ab\"c | d", 2},   // a quote inside a plain path
    };
    for (const auto& c : cases) {
        GarminMapPathList list;
        // Fills the list first, so that the emptiness check below shows that a failed Parse drops
        // the earlier entries.
        list.Parse(L"x");
        // 99 is none of the expected offsets, so a stop that was not written is noticed even where
        // 0 is expected.
        size_t stop = 99;
        EXPECT_FALSE(list.Parse(c.text, &stop)) << c.text;
        EXPECT_EQ(stop, c.stop) << c.text;
        EXPECT_TRUE(list.IsEmpty()) << c.text;
    }
}

TEST(GarminMapPathListTest, ExpandsTheMapFolderInAnyCaseKeepingTheRest)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "Alps.img", "x");
    const std::wstring folder = W(dir.Path());
    GarminMapPathList list;
    ASSERT_TRUE(list.Parse(L"\"" + W(dir / "Alps.img") + L"\""));
    // For a file entry the map folder is the one that contains the file.
    EXPECT_EQ(list.ExpandMapDir(L"<MAPDIR>/Styles/Alps.TYP"), folder + L"/Styles/Alps.TYP");
    EXPECT_EQ(list.ExpandMapDir(L"<mapdir>/a|<MapDir>/b"), folder + L"/a|" + folder + L"/b");
    EXPECT_EQ(list.ExpandMapDir(L"/other/Alps.TYP"), L"/other/Alps.TYP");

    // A folder entry is its own map folder; a missing first entry expands nothing.
    ASSERT_TRUE(list.Parse(folder));
    EXPECT_EQ(list.ExpandMapDir(L"<mapdir>/x.typ"), folder + L"/x.typ");
    ASSERT_TRUE(list.Parse(W(dir / "gone.img") + L" | " + folder));
    // Only the first entry counts: the existing folder in second place does not step in, and the
    // text comes back unchanged.
    EXPECT_EQ(list.ExpandMapDir(L"<mapdir>/x.typ"), L"<mapdir>/x.typ");
}

TEST(GarminTdbFileTest, NamesTheOverviewMapOfAValidChainOnly)
{
    // The product and overview bodies have the smallest sizes accepted here, 10 and 4 + 23 = 27
    // bytes; the "too short" cases use 9 and 26.
    const std::string product = TdbRecord('P', std::string(10, '\0'));
    const std::string overview = TdbRecord('B', Le(63240000, 4) + std::string(23, '\0'));
    const std::string tile = TdbRecord('L', Le(10000003, 4) + std::string(30, '\0'));
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"product, overview, tile", product + overview + tile, true},
        {"two overview records: the first counts",
         product + overview + TdbRecord('B', Le(1, 4) + std::string(23, 0)), true},
        {"shorter than a record head", "P\x0a", false},
        {"first record not the product", overview + product, false},
        {"product record too short", TdbRecord('P', std::string(9, '\0')) + overview, false},
        {"overview record too short", product + TdbRecord('B', Le(63240000, 4) + std::string(22, '\0')),
         false},
        {"no overview record", product + tile, false},
        {"record running past the end", product + overview.substr(0, overview.size() - 1), false},
        {"record head too close to the end", product + overview + "L\x01", false},
    };
    for (const auto& c : cases) {
        GarminTdbFile tdb;
        EXPECT_EQ(tdb.Attach(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.valid)
            << c.what;
        // A rejected chain must leave the number at 0, even when a readable overview record came
        // before the fault.
        EXPECT_EQ(tdb.GetOverviewMapNumber(), c.valid ? 63240000u : 0u) << c.what;
    }
}

TEST(GarminMdxFileTest, ListsTheMapNumbersOfWholeRecords)
{
    // Builds a 14-byte head that ends in the record count, then 12 bytes for each number, which is
    // written twice in its record.
    auto mdx = [](uint32_t count, const std::vector<uint32_t>& numbers) {
        std::string bytes = "Midxd" + std::string(5, '\0') + Le(count, 4);
        for (uint32_t n : numbers)
            bytes += Le(1, 2) + Le(4711, 2) + Le(n, 4) + Le(n, 4);
        return bytes;
    };
    GarminMdxFile file;
    std::string bytes = mdx(2, {10000003, 10000004});
    ASSERT_TRUE(file.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(file.GetMapNumbers(), (std::vector<uint32_t>{10000003, 10000004}));

    // Announces three records but holds two: 14 + 3 * 12 = 50 bytes would be needed and 38 are
    // there. The same object is used again, so the empty list shows that the earlier numbers were
    // dropped.
    bytes = mdx(3, {10000003, 10000004});
    EXPECT_FALSE(file.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(file.GetMapNumbers().empty());
    // A bare 14-byte head with a count of zero is rejected as well.
    bytes = mdx(0, {}).substr(0, 14);
    EXPECT_FALSE(file.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_FALSE(file.Open("/nonexistent/osmmap.mdx"));
}
