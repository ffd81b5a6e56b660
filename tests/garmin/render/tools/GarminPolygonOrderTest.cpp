// The polygon-order editor without its window: the draw order read from TYP images, the
// moves and the invariant they keep, the project file's DrawOrder keys (golden files in LF
// and CR LF), and a write that fails.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/TypBuilder.h"
#include "garmin/render/tools/GarminPolygonOrder.h"
#include "model/text/TextEncoding.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::TypContents;
using lvtest::TypLabel;
using lvtest::operator+;

// A solid polygon definition with a label.
lvtest::TypDef NamedPolygon(uint8_t type, const std::string& name)
{
    // The type sits above five low bits that stay zero: 0x1a becomes 0x340. The larger types no
    // longer fit a byte after the shift (0x4b gives 0x960), hence the 16-bit cast.
    return {static_cast<uint16_t>(type << 5), Bytes{0x06 | 0x10} + Bgr(0x336699) + TypLabel({{4, name}})};
}

// Builds the image and returns its path. Calls that use the default name overwrite the same file,
// so a test can read a changed draw order from the same path.
fs::path WriteTyp(const lvtest::TempDir& dir, const TypContents& contents, const std::string& name = "t.typ")
{
    const Bytes bytes = lvtest::BuildTyp(contents);
    lvtest::WriteFileBytes(dir / name, std::string(bytes.begin(), bytes.end()));
    return dir / name;
}

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWide(path.string());
}

// Only the levels, in list order, so that a test can compare them with a plain list of numbers.
std::vector<int> Levels(const GarminPolygonOrder& order)
{
    std::vector<int> levels;
    for (const GarminPolygonOrderItem& item : order.GetItems())
        levels.push_back(item.level);
    return levels;
}

// The types widened to int. As uint8_t a failed comparison could print them as characters instead
// of numbers.
std::vector<int> Types(const GarminPolygonOrder& order)
{
    std::vector<int> types;
    for (const GarminPolygonOrderItem& item : order.GetItems())
        types.push_back(item.type);
    return types;
}

// Builds an order from levels alone. The types are numbered from 1 by position, so they are unique
// and show where each item went: levels {0, 1, 1} give types 1, 2, 3, and types {1, 3, 2}
// afterwards mean that the last two were swapped.
GarminPolygonOrder WithLevels(const std::vector<int>& levels)
{
    std::vector<GarminPolygonOrderItem> items;
    for (size_t i = 0; i < levels.size(); ++i)
        items.push_back({levels[i], static_cast<uint8_t>(i + 1), {}});
    GarminPolygonOrder order;
    order.SetItems(items);
    return order;
}

// The draw order of the golden project files' tests, as mkgmap writes tests/data/garmin/typ/order.txt.
TypContents GoldenTyp()
{
    TypContents c;
    c.polygons = {NamedPolygon(0x1a, "Cemetery"), NamedPolygon(0x3c, "Lake"),
                  NamedPolygon(0x4b, "Background")};
    // The {0, 0} entries separate levels. Read in order this gives 0x4b on level 0, 0x01 and 0x1a
    // on level 1, and 0x02, 0x03 and 0x3c on level 2; the entry {0x03, 2} carries a subtype mask
    // and makes no item.
    c.drawOrder = {{0x4b, 0}, {0, 0},    {0x01, 0}, {0x1a, 0}, {0x03, 2},
                   {0, 0},    {0x02, 0}, {0x03, 0}, {0x3c, 0}, {0, 0}};
    // Eight more types after the last separator, all on level 3, which brings the order to 14
    // items. Except for the three polygons defined above, the types have no definition in the file
    // but are still items.
    for (uint8_t type = 0x04; type <= 0x0b; ++type)
        c.drawOrder.push_back({type, 0});
    return c;
}

TEST(GarminPolygonOrderTest, ReadsTheDrawOrder)
{
    lvtest::TempDir dir;
    TypContents c;
    c.polygons = {NamedPolygon(0x02, "Park")};
    // One separator after 0x01, so 0x01 is on level 0 and both following types are on level 1.
    c.drawOrder = {{0x01, 0}, {0, 0}, {0x02, 0}, {0x03, 0}};
    GarminPolygonOrder order;
    EXPECT_TRUE(order.ReadTyp(Wide(WriteTyp(dir, c))).text.empty());
    // Types without a definition keep the built-in style's name.
    const std::vector<GarminPolygonOrderItem> expected = {
        {0, 0x01, L"Large urban area (>200K)"}, {1, 0x02, L"Park"}, {1, 0x03, L"Rural housing area"}};
    EXPECT_EQ(order.GetItems(), expected);

    // Extended types (a subtype mask) are skipped; a leading separator opens level 1.
    c.drawOrder = {{0, 0}, {0x07, 0}, {0x03, 5}, {0, 0}, {0x08, 0}};
    // Reading again into the same object replaces the earlier items instead of adding to them.
    EXPECT_TRUE(order.ReadTyp(Wide(WriteTyp(dir, c))).text.empty());
    EXPECT_EQ(Types(order), (std::vector<int>{7, 8}));
    EXPECT_EQ(Levels(order), (std::vector<int>{1, 2}));

    // Failures leave the items as they were.
    const PolygonOrderMessage empty = order.ReadTyp(L"");
    // The message carries the field to put the focus on as well as the text, so both are checked
    // for each failure.
    EXPECT_EQ(empty.text, L"Path must not be empty.");
    EXPECT_EQ(empty.focus, PolygonOrderField::TypPath);
    // This file exists but ends after a few bytes. It must give the same message as a file that is
    // not there.
    lvtest::WriteFileBytes(dir / "short.typ", "GARMIN TYP");
    for (const char* name : {"missing.typ", "short.typ"}) {
        const PolygonOrderMessage failed = order.ReadTyp(Wide(dir / name));
        EXPECT_EQ(failed.text, L"Unable to open typ file.");
        EXPECT_EQ(failed.focus, PolygonOrderField::TypPath);
    }
    // The items of the last good read are still there after three failed ones.
    EXPECT_EQ(Types(order), (std::vector<int>{7, 8}));
}

// A move has three possible effects: swap with a neighbour on the same level, split off into a
// level of its own, or join the neighbouring level. Splitting {0, 0, 1} at item 0 gives {0, 1, 2},
// since the items behind it shift up by one; joining item 1 of {0, 1, 2} to the level before gives
// {0, 0, 1}, since the items behind it close the gap.
TEST(GarminPolygonOrderTest, Moves)
{
    struct Case {
        const char* name;
        std::vector<int> levels;
        // Index of the item to move; -1 stands for no selection and must come back unchanged.
        int selection;
        bool up;
        std::vector<int> after;
        std::vector<int> types; // the order of the items (numbered from 1) afterwards
        // The index the call must return. It differs from the selection only when the item changed
        // places; a split or a join changes levels and leaves the index alone.
        int newSelection;
    } cases[] = {
        {"up swaps within a level", {0, 1, 1}, 2, true, {0, 1, 1}, {1, 3, 2}, 1},
        {"up: first of its level stays a level of its own", {0, 1, 1}, 1, true, {0, 1, 2}, {1, 2, 3}, 1},
        {"up: alone joins the level before", {0, 1, 2}, 1, true, {0, 0, 1}, {1, 2, 3}, 1},
        {"up: the last item alone joins", {0, 1}, 1, true, {0, 0}, {1, 2}, 1},
        {"up: first item splits its level", {0, 0, 1}, 0, true, {0, 1, 2}, {1, 2, 3}, 0},
        {"up: first item alone does not move", {0, 1, 1}, 0, true, {0, 1, 1}, {1, 2, 3}, 0},
        {"down: next level joins", {0, 1, 2}, 1, false, {0, 1, 1}, {1, 2, 3}, 1},
        {"down swaps within a level", {0, 0, 1}, 0, false, {0, 0, 1}, {2, 1, 3}, 1},
        {"down: last of a level becomes its own", {0, 0, 1}, 1, false, {0, 1, 2}, {1, 2, 3}, 1},
        {"down: the first item alone takes the next level", {0, 1, 1}, 0, false, {0, 0, 0}, {1, 2, 3}, 0},
        {"down: the last item becomes a new level", {0, 1, 1}, 2, false, {0, 1, 2}, {1, 2, 3}, 2},
        {"down: the last item alone does not move", {0, 1, 2}, 2, false, {0, 1, 2}, {1, 2, 3}, 2},
        {"no selection", {0, 1}, -1, true, {0, 1}, {1, 2}, -1},
        {"one item", {0}, 0, false, {0}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh order, so no case depends on the moves of another.
        GarminPolygonOrder order = WithLevels(c.levels);
        EXPECT_EQ(c.up ? order.MoveUp(c.selection) : order.MoveDown(c.selection), c.newSelection);
        EXPECT_EQ(Levels(order), c.after);
        EXPECT_EQ(Types(order), c.types);
    }
}

// Random moves on random orders: the levels stay non-decreasing in steps of at most 1, the
// types stay the same, and the selection follows its item.
TEST(GarminPolygonOrderTest, RandomMovesKeepTheInvariant)
{
    // The sequence of mt19937 is laid down by the C++ standard, so the round and move named in a
    // failure can be replayed on another platform.
    std::mt19937 random(64);
    for (int round = 0; round < 200; ++round) {
        // From 1 to 12 items; the single item is included because neither direction has a
        // neighbour to work with there.
        const int count = 1 + static_cast<int>(random() % 12);
        // Starting at 0 and adding 0 or 1 per item gives an order that already keeps the
        // invariant, so a violation found later comes from a move.
        std::vector<int> levels{0};
        for (int i = 1; i < count; ++i)
            levels.push_back(levels.back() + static_cast<int>(random() % 2));
        GarminPolygonOrder order = WithLevels(levels);
        std::vector<int> types = Types(order);
        std::sort(types.begin(), types.end());
        for (int move = 0; move < 40; ++move) {
            const int selection = static_cast<int>(random() % count);
            // Types are unique in these orders, so the type identifies the item before and after
            // the move.
            const int type = order.GetItems()[selection].type;
            const bool up = random() % 2 == 0;
            const int moved = up ? order.MoveUp(selection) : order.MoveDown(selection);
            // The returned index must lead to the item that was selected, whether or not it
            // changed places.
            ASSERT_EQ(order.GetItems()[moved].type, type);
            // One move shifts an item by one position at most.
            ASSERT_LE(std::abs(moved - selection), 1);
            const std::vector<int> now = Levels(order);
            for (int i = 1; i < count; ++i) {
                ASSERT_GE(now[i] - now[i - 1], 0) << "round " << round << " move " << move;
                ASSERT_LE(now[i] - now[i - 1], 1) << "round " << round << " move " << move;
            }
            // Compared as a sorted list, since swaps may reorder the types but must not drop or
            // repeat one.
            std::vector<int> sorted = Types(order);
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, types);
        }
    }
}

// The function looks for a section with the given name that contains the given key and value
// before its end line, then sets another key in it. An existing line has everything after its
// equals sign replaced, so " 7 ; x" becomes "3"; otherwise a new line goes directly below the
// header, with the line ending of the text.
TEST(GarminPolygonOrderTest, SetSectionKeyValue)
{
    struct Case {
        const char* name;
        std::string text;
        // The value that picks the section. It must match as a whole: 0x1a does not find
        // Type=0x1ab, while 0X1A with blanks around it does match.
        const char* keyValue;
        bool set;
        // Used only when the call succeeds; a failed call is compared with the unchanged input.
        std::string after;
    } cases[] = {
        {"replaces the rest of the line", "[Polygon]\nType=0x1a\nDrawOrder = 7 ; x\n[END]\n", "0x1a", true,
         "[Polygon]\nType=0x1a\nDrawOrder =3\n[END]\n"},
        {"inserts after the header", "[Polygon]\nType=0x1a\n[END]\n", "0x1a", true,
         "[Polygon]\nDrawOrder=3\nType=0x1a\n[END]\n"},
        {"keeps CR LF", "[Polygon]\r\nType=0x1a\r\n[END]\r\n", "0x1a", true,
         "[Polygon]\r\nDrawOrder=3\r\nType=0x1a\r\n[END]\r\n"},
        {"case and blanks", "[POLYGON]\nTYPE = 0X1A  \n[end]\n", "0x1a", true,
         "[POLYGON]\nDrawOrder=3\nTYPE = 0X1A  \n[end]\n"},
        {"the section of the key", "[Polygon]\nType=0x01\n[END]\n[Polygon]\nType=0x1a\nDrawOrder=1\n[END]\n",
         "0x1a", true, "[Polygon]\nType=0x01\n[END]\n[Polygon]\nType=0x1a\nDrawOrder=3\n[END]\n"},
        {"the key only at a line start", "[Polygon]\nString=4,MyDrawOrder=5\nType=0x1a\n[END]\n", "0x1a",
         true, "[Polygon]\nDrawOrder=3\nString=4,MyDrawOrder=5\nType=0x1a\n[END]\n"},
        {"a key value in another section", "[Polygon]\nType=0x01\n[END]\n[POI]\nType=0x1a\n[END]\n", "0x1a",
         false, ""},
        {"another type", "[Polygon]\nType=0x1ab\n[END]\n", "0x1a", false, ""},
        {"no end", "[Polygon]\nType=0x1a\n", "0x1a", false, ""},
        {"only the header", "[Polygon]", "0x1a", false, ""},
        {"the header's line keeps its comment", "[Polygon] ; lake\nType=0x1a\n[END]\n", "0x1a", true,
         "[Polygon] ; lake\nDrawOrder=3\nType=0x1a\n[END]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(SetSectionKeyValue(text, "Polygon", "END", "Type", c.keyValue, "DrawOrder", "3"), c.set);
        // False must also mean that nothing was written into the text.
        EXPECT_EQ(text, c.set ? c.after : c.text);
    }
    // An empty section name, end name, key or new value is refused. The four calls share one text,
    // and the exact result checked further down shows that they left no trace in it.
    std::string text = "[Polygon]\nType=0x1a\n[END]\n";
    EXPECT_FALSE(SetSectionKeyValue(text, "", "END", "Type", "0x1a", "DrawOrder", "3"));
    EXPECT_FALSE(SetSectionKeyValue(text, "Polygon", "", "Type", "0x1a", "DrawOrder", "3"));
    EXPECT_FALSE(SetSectionKeyValue(text, "Polygon", "END", "Type", "0x1a", "", "3"));
    EXPECT_FALSE(SetSectionKeyValue(text, "Polygon", "END", "Type", "0x1a", "DrawOrder", ""));
    // Without a key, the first section of the name; names are no patterns.
    EXPECT_TRUE(SetSectionKeyValue(text, "Polygon", "END", "", "", "DrawOrder", "4"));
    EXPECT_EQ(text, "[Polygon]\nDrawOrder=4\nType=0x1a\n[END]\n");
    // As a regular expression "Poly.on" would match "Polygon"; taken literally it finds no
    // section.
    EXPECT_FALSE(SetSectionKeyValue(text, "Poly.on", "END", "", "", "DrawOrder", "4"));
}

// The order has 14 items, but the project files hold sections for only three of them: 0x01, 0x1a
// and 0x3c. The other eleven are named in the message, ten to a line, so 0x0b starts the second
// line.
TEST(GarminPolygonOrderTest, UpdateProjectGoldenFiles)
{
    lvtest::TempDir dir;
    GarminPolygonOrder order;
    ASSERT_TRUE(order.ReadTyp(Wide(WriteTyp(dir, GoldenTyp()))).text.empty());
    for (const char* name : {"project-lf", "project-crlf"}) {
        SCOPED_TRACE(name);
        const fs::path project = dir / (std::string(name) + ".txt");
        // UpdateProject writes to the path it reads, so it gets a copy and the data file stays as
        // it is.
        fs::copy_file(lvtest::DataPath(std::string("garmin/typ/") + name + ".txt"), project);
        const PolygonOrderMessage message = order.UpdateProject(Wide(project));
        EXPECT_EQ(message.text, L"The following polygon types does not exist in project file:\n"
                                L"0x4b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, \n0x0b");
        EXPECT_EQ(message.focus, PolygonOrderField::None);
        EXPECT_FALSE(message.failed) << "written, with the types it could not place";
        // The comparison is on bytes, so a changed line ending counts as a difference as well.
        EXPECT_EQ(lvtest::ReadFileBytes(project), lvtest::ReadFileBytes(lvtest::DataPath(
                                                      std::string("garmin/typ/") + name + ".expected.txt")));
    }
}

TEST(GarminPolygonOrderTest, UpdateProjectFailures)
{
    lvtest::TempDir dir;
    GarminPolygonOrder order;
    // Neither items nor the file exist here, and the message is about the items: that check comes
    // before the file is opened.
    EXPECT_EQ(order.UpdateProject(Wide(dir / "p.txt")).text, L"No items to write.");
    order.SetItems({{0, 0x1a, L""}});
    const PolygonOrderMessage empty = order.UpdateProject(L"");
    EXPECT_EQ(empty.text, L"Path must not be empty.");
    EXPECT_EQ(empty.focus, PolygonOrderField::ProjectPath);
    const PolygonOrderMessage missing = order.UpdateProject(Wide(dir / "missing.txt"));
    EXPECT_EQ(missing.text, L"Unable to open MapTk project file.");
    EXPECT_EQ(missing.focus, PolygonOrderField::ProjectPath);
    // A project that cannot be opened must not be created by the attempt.
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));

    // A disk that fills up: the old project stays whole, and no temporary file is left.
    const std::string old = "[Polygon]\nType=0x1a\n" + std::string(4000, ';') + "\n[END]\n";
    lvtest::WriteFileBytes(dir / "p.txt", old);
    {
        // The limit lives only in this block. It has to be gone before the checks below, where the
        // same update must succeed.
        lvtest::FileSizeLimit limit(100);
        const PolygonOrderMessage full = order.UpdateProject(Wide(dir / "p.txt"));
        EXPECT_EQ(full.text, L"Unable to write MapTk project file.");
        EXPECT_EQ(full.focus, PolygonOrderField::None);
        // This flag separates a write that did not happen from the golden files' case, where the
        // message has a text although the project was written.
        EXPECT_TRUE(full.failed);
    }
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "p.txt"), old);
    // The directory must hold one entry, p.txt; a temporary file left over from the failed write
    // would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(order.UpdateProject(Wide(dir / "p.txt")).text.empty());
    // A search from the back limited to position 0 is a test for "starts with". The level goes
    // into the file as it is, counted from 0.
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "p.txt").rfind("[Polygon]\nDrawOrder=0\nType=0x1a\n", 0), 0u);
}

// The function returns the row to scroll to, or -1 for no scrolling. It keeps a neighbour of the
// selection in view: with rows 10 to 19 shown, selection 10 asks for row 9 and selection 19 for
// row 20, while 12 asks for nothing. At the ends of the list there is no neighbour, so row 0 or
// the last row itself is the answer.
TEST(GarminPolygonOrderTest, RowToKeepVisible)
{
    struct Case {
        // The row counts before and after an update come first; when the old count is 0 the
        // selection itself is the target. The last two inputs are the first row in view and the
        // last one that is fully visible.
        int oldRows, rows, selection, top, lastFull, expected;
    } cases[] = {
        {0, 30, 0, 0, 9, 0},      // a new list: the selection
        {30, 30, 12, 10, 19, -1}, // inside the view: no scrolling
        {30, 30, 10, 10, 19, 9},  // at the top row: the row above
        {30, 30, 5, 10, 19, 4},   // above the view
        {30, 30, 0, 0, 9, 0},     // the first row itself
        {30, 30, 19, 10, 19, 20}, // at the last fully visible row: the row below
        {30, 30, 29, 20, 29, 29}, // the last row has none below
        {30, 30, -1, 0, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(GarminPolygonOrder::RowToKeepVisible(c.oldRows, c.rows, c.selection, c.top, c.lastFull),
                  c.expected);
    }
}

} // namespace
