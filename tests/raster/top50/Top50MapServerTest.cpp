// The Top50 map server without a window: which sheet is current after loading, panning,
// scaling, blacklisting and removing; zoom limits; pixel queries; the sheet outlines; the
// explorer's rows and sort order.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/top50/MapExplorerList.h"
#include "raster/top50/Top50MapExplorerCsvRow.h"
#include "raster/top50/Top50MapServer.h"
#include "raster/top50/Top50MapSheetline.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Tiles of 16 x 8 pixels, 1 m a pixel in UTM 32: a sheet of 4 x 3 tiles is 64 m x 24 m.
struct Sheet {
    const char* name;
    std::uint32_t scale;
    double easting; // of pixel (0, 0)
    double northing;
    std::uint32_t tilesX = 4;
    std::uint32_t tilesY = 3;
};

class ServerTest : public ::testing::Test {
protected:
    // An empty `present` writes every tile; otherwise a false entry leaves its tile empty, which
    // is how an absent tile is passed to WriteMap. Tiles count row by row, so entry i is column i
    // % tilesX, row i / tilesX.
    std::filesystem::path Write(const Sheet& sheet, std::uint32_t bits = 8, std::vector<bool> present = {})
    {
        Top50Header h = top50test::SmallHeader(sheet.tilesX, sheet.tilesY, bits);
        h.SetTitle(sheet.name);
        h.scale = sheet.scale;
        h.refPoints[0].first = sheet.easting;
        h.refPoints[0].second = sheet.northing;
        std::vector<Bytes> tiles(sheet.tilesX * sheet.tilesY);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!present.empty() && !present[i])
                continue;
            tiles[i].resize(h.RawTileSize());
            // One byte is one pixel at 8 bits, so the mask keeps it among the 16 colours. At 4
            // bits a byte packs two pixels, and any value is two valid indices.
            for (auto& b : tiles[i])
                b = static_cast<std::uint8_t>(m_random() & (bits == 4 ? 0xFF : 0x0F));
        }
        m_tiles[sheet.name] = tiles;
        return top50test::WriteMap(m_dir / sheet.name, h, tiles);
    }

    // The position of a pixel of a sheet.
    static void Geo(const Sheet& s, double x, double y, double& lon, double& lat)
    {
        // Rebuilds the header that Write gives the sheet and projects with it directly, so
        // expected positions do not pass through the server under test. A failed ASSERT here
        // leaves only this helper; the calling test runs on with lon and lat as they were.
        Top50Header h = top50test::SmallHeader(s.tilesX, s.tilesY, 8);
        h.refPoints[0].first = s.easting;
        h.refPoints[0].second = s.northing;
        ASSERT_TRUE(h.InitProjection() && h.InitGeoRef());
        ASSERT_TRUE(h.PixelToGeo(lon, lat, x, y, true));
    }

    std::string CurrentName()
    {
        std::wstring name;
        // Narrows character by character, which holds only for ASCII names such as those used
        // here. With no current sheet the result is the empty string.
        return server.GetName(name) ? std::string(name.begin(), name.end()) : "";
    }

    // Loads the folder; `first` becomes current when given (loading takes the first
    // 1:50,000 sheet the folder walk meets).
    void Load(const char* first = nullptr)
    {
        server.LoadFolder(m_dir.Path().wstring(), 64);
        if (first) {
            ASSERT_TRUE(server.SelectMapByPath((m_dir / (std::string(first) + ".mph")).wstring()));
        }
        // The zoom tests count on this 40 x 20 view: a 20 x 10 rectangle is exactly half of it.
        const CRect client(0, 0, 40, 20);
        server.SetClientRect(&client);
    }

    // Declared before the server because members are destroyed in reverse order: the server goes
    // first, while the folder object still exists.
    lvtest::TempDir m_dir;
    // The fixed seed and a new fixture for each test make the tile contents the same on every run.
    std::mt19937 m_random{7};
    std::map<std::string, std::vector<Bytes>> m_tiles;
    Top50MapServer server;
};

// The positions matter to the tests: east starts at 500064, where the 64 m of west end, so the two
// share a seam. Detail lies exactly on west at another scale. Far is 400 m away in northing, much
// more than the 24 m height of a sheet, so it overlaps none of the others.
const Sheet kWest{"west", 50000, 500000, 5300000};
const Sheet kEast{"east", 50000, 500064, 5300000};
const Sheet kDetail{"detail", 25000, 500000, 5300000};
const Sheet kFar{"far", 100000, 500000, 5300400};

TEST_F(ServerTest, LoadingMakesTheFirstFiftyThousandSheetCurrent)
{
    Write(kDetail);
    // West is the only 1:50,000 sheet in the folder, so the result does not hang on the order in
    // which the files are met.
    Write(kWest);
    Load();
    EXPECT_EQ(server.GetMaps(nullptr), 2);
    EXPECT_EQ(CurrentName(), "west");
    EXPECT_EQ(server.GetScale(), 50000);
    // The middle of 64 x 24 pixels is (32, 12).
    EXPECT_NEAR(server.GetCenterPixelX(), 32, 1e-6);
    EXPECT_NEAR(server.GetCenterPixelY(), 12, 1e-6);

    // A second server is needed because the first has already loaded west. With west's header
    // removed, no 1:50,000 sheet is left and the remaining scale has to be taken.
    Top50MapServer only;
    std::filesystem::remove(m_dir / "west.mph");
    only.LoadFolder(m_dir.Path().wstring(), 64);
    std::wstring name;
    ASSERT_TRUE(only.GetName(name));
    EXPECT_EQ(name, L"detail");
    EXPECT_EQ(only.GetScale(), 25000);
}

TEST_F(ServerTest, PanningAcrossTheSeamSwitchesOnlyWithAutoSwitch)
{
    Write(kWest);
    Write(kEast);
    for (bool autoSwitch : {true, false}) {
        SCOPED_TRACE(autoSwitch);
        // Closing first lets the second pass start from a fresh load instead of the sheet and
        // centre the first pass ended on.
        server.Close();
        Load("west");
        server.SetAutoSwitch(autoSwitch);
        ASSERT_EQ(CurrentName(), "west");
        // Ten steps of 7 pixels move the centre from 32 to 102, well past west's last column, 63.
        // ScrollBy has to report success on every step, even when the centre is held at the edge.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(server.ScrollBy(7, 0));
        if (autoSwitch) {
            EXPECT_EQ(CurrentName(), "east");
            // West's pixel 102 is 38 on east, whose pixel 0 lies 64 m further on at 1 m a pixel.
            EXPECT_NEAR(server.GetCenterPixelX(), 32 + 70 - 64, 0.01);
        } else {
            EXPECT_EQ(CurrentName(), "west");
            // Without switching, the centre goes 39, 46, 53, 60 and would then reach 67, so it
            // stops at 63, the last column.
            EXPECT_EQ(server.GetCenterPixelX(), 63);
        }
    }
}

// The blocks below run on one server and lean on each other: each starts with the current sheet
// and zoom the one before left behind.
TEST_F(ServerTest, ServerCases)
{
    Write(kWest);
    Write(kEast);
    Write(kDetail);
    Write(kFar);
    Load("west");
    ASSERT_EQ(CurrentName(), "west");

    // Zoom limits, and a rectangle of no size zooms nowhere.
    EXPECT_FALSE(server.SetZoom(6.0));
    EXPECT_EQ(server.GetZoom(), 1.0);
    const CRect empty(10, 10, 10, 10);
    EXPECT_FALSE(server.ZoomToRect(&empty));
    EXPECT_EQ(server.GetZoom(), 1.0);
    // Right to left, half the view: twice the zoom, held at 5.
    const CRect backwards(30, 15, 10, 5);
    // The corners are given in reverse, 30 to 10 and 15 to 5, so width and height come out
    // negative unless they are put in order. The size is 20 x 10 in a 40 x 20 view, a factor of 2.
    ASSERT_TRUE(server.ZoomToRect(&backwards));
    EXPECT_DOUBLE_EQ(server.GetZoom(), 2.0);
    ASSERT_TRUE(server.ZoomToRect(&backwards));
    ASSERT_TRUE(server.ZoomToRect(&backwards));
    // Two more doublings would give 4 and then 8; the last is held at 5.
    EXPECT_DOUBLE_EQ(server.GetZoom(), 5.0);
    ASSERT_TRUE(server.SetZoom(1.0));

    // Blacklisting the current sheet moves to the other scale at the place (east does not
    // hold the west sheet's middle), then back when it is lifted.
    Top50Map* west = nullptr;
    ASSERT_TRUE(server.GetCurrentMap(&west));
    // The blacklist names maps by identity, not by path or pointer, so the number is taken while
    // west is still current.
    const std::uint32_t westId = west->Identity();
    server.SetBlackList({westId});
    EXPECT_EQ(CurrentName(), "detail");
    EXPECT_EQ(server.GetScale(), 25000);
    server.SetBlackList({});

    // MoveTo from 1:25,000 to a point only 1:100,000 holds: zoom back to 1.
    ASSERT_TRUE(server.SetZoom(2.0));
    double lon = 0, lat = 0;
    Geo(kFar, 30, 10, lon, lat);
    // SetCenter fails because the point is off the current sheet; MoveTo may change to another
    // sheet to reach it.
    ASSERT_FALSE(server.SetCenter(lon, lat));
    ASSERT_TRUE(server.MoveTo(lon, lat));
    EXPECT_EQ(CurrentName(), "far");
    EXPECT_EQ(server.GetScale(), 100000);
    EXPECT_EQ(server.GetZoom(), 1.0);
    EXPECT_NEAR(server.GetCenterPixelX(), 30, 1e-3);

    // The view state names the sheet; restoring it takes that sheet again.
    MapViewState state;
    ASSERT_TRUE(server.GetViewState(state));
    Top50Map* far = nullptr;
    server.GetCurrentMap(&far);
    EXPECT_EQ(static_cast<std::uint32_t>(state.m_extra), far->Identity());
    // Either file of the pair names the map, so the .mpr path works here as the .mph path does in
    // Load. Moving to west first makes the restore below a real change of sheet.
    ASSERT_TRUE(server.SelectMapByPath((m_dir / "west.mpr").wstring()));
    EXPECT_EQ(CurrentName(), "west");
    ASSERT_TRUE(server.SetViewState(state));
    EXPECT_EQ(CurrentName(), "far");

    // Scales at the west sheet's middle, up and down from 1:50,000.
    Geo(kWest, 32, 12, lon, lat);
    int next = 0;
    // West's middle is covered at 1:50,000 and 1:25,000 only. With false the search goes to the
    // smaller number and finds 25000; with true it goes towards 100000, but the sheet of that
    // scale lies 400 m away, so there is no next scale.
    EXPECT_TRUE(server.NextScaleAt(lon, lat, 50000, false, &next));
    EXPECT_EQ(next, 25000);
    EXPECT_FALSE(server.NextScaleAt(lon, lat, 50000, true, &next));
}

TEST_F(ServerTest, EqualCoverageKeepsTheCurrentSheet)
{
    // Two sheets of the same place and scale: whichever is current stays.
    Write(kWest);
    Write(Sheet{"twin", 50000, 500000, 5300000});
    Load();
    // Both sheets take a turn as the current one, so a rule that simply prefers one by name or
    // load order would fail in one of the two rounds.
    for (const char* name : {"twin", "west"}) {
        ASSERT_TRUE(server.SelectMapByPath((m_dir / (std::string(name) + ".mph")).wstring()));
        ASSERT_TRUE(server.ScrollBy(3, 2));
        EXPECT_EQ(CurrentName(), name);
    }
}

TEST_F(ServerTest, PixelQueriesReadTheSourceTiles)
{
    for (std::uint32_t bits : {4u, 8u}) {
        SCOPED_TRACE(bits);
        // A server of its own and an emptied subfolder for each depth keep the 4-bit map from
        // being found again in the 8-bit round.
        Top50MapServer own;
        std::filesystem::remove_all(m_dir.Path() / "w");
        std::filesystem::create_directories(m_dir.Path() / "w");
        Top50Header h = top50test::SmallHeader(4, 3, bits);
        h.scale = 50000;
        std::vector<Bytes> tiles(12);
        for (auto& t : tiles) {
            t.resize(h.RawTileSize());
            // No mask here: at 8 bits the indices run up to 255, beyond the 16 palette entries,
            // which the colour check below needs.
            for (auto& b : t)
                b = static_cast<std::uint8_t>(m_random());
        }
        tiles[5].clear(); // absent
        top50test::WriteMap(m_dir.Path() / "w" / "m", h, tiles);
        own.LoadFolder((m_dir.Path() / "w").wstring(), 16);
        for (int i = 0; i < 300; ++i) {
            const unsigned x = m_random() % 64, y = m_random() % 24;
            // Pixel (37, 13) falls in column 2, row 1, tile 6, at (5, 5) inside it. At 8 bits that
            // is byte 5 * 16 + 5 = 85. At 4 bits it is byte 5 * 8 + 2 = 42, and its high half
            // because 5 is odd; even columns sit in the low half.
            const Bytes& tile = tiles[(y / 8) * 4 + x / 16];
            unsigned want = 0;
            if (!tile.empty()) {
                const unsigned ox = x % 16, oy = y % 8;
                want = bits == 8 ? tile[oy * 16 + ox]
                                 : (ox & 1 ? tile[oy * 8 + ox / 2] >> 4 : tile[oy * 8 + ox / 2] & 15);
            }
            // Starts at 99 so that a query in the absent tile, where 0 is expected, must really
            // write its result. Such a query still returns true.
            std::uint8_t index = 99;
            ASSERT_TRUE(own.GetPixelIndex(x, y, &index));
            ASSERT_EQ(index, want) << x << "," << y;
            std::uint32_t colour = 1;
            ASSERT_TRUE(own.GetPixelColor(x, y, &colour));
            // The palette is a grey ramp: index 10 gives 170 in all three channels and 15 gives
            // 255. An index with no palette entry comes out black.
            const auto g = want < 16 ? std::uint32_t(want * 17) : 0u;
            ASSERT_EQ(colour, g | g << 8 | g << 16);
        }
        std::uint8_t index = 0;
        // Column 64 is the first one past the sheet's right edge.
        EXPECT_FALSE(own.GetPixelIndex(64, 0, &index));
        EXPECT_EQ(own.GetPalette(nullptr, 0), 16u);
    }
}

TEST_F(ServerTest, SheetOutlineBoxesThePresentTiles)
{
    const Sheet sparse{"sparse", 50000, 500000, 5300000, 7, 6};
    std::vector<bool> present(42, false);
    // The two tiles are column 2, row 3 and column 5, row 4. Their common box runs from x = 2 * 16
    // = 32 to 6 * 16 = 96 and from y = 3 * 8 = 24 to 5 * 8 = 40.
    present[3 * 7 + 2] = present[4 * 7 + 5] = true;
    Write(sparse, 8, present);
    Load();
    std::list<Sheetline*> sheets;
    ASSERT_EQ(server.GetMapList(sheets), 1);
    // GetMapList hands out raw pointers that the caller has to delete.
    std::unique_ptr<Sheetline> sheet(sheets.front());
    EXPECT_EQ(sheet->GetName(), L"[Raster] sparse (1:50000)");
    ASSERT_EQ(sheet->GetPointCount(), 4);
    const auto& outline = static_cast<Top50MapSheetline&>(*sheet);
    const double pixels[4][2] = {{32, 24}, {96, 24}, {96, 40}, {32, 40}};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(outline.GetOutlinePoint(i).pixelX, pixels[i][0]);
        EXPECT_EQ(outline.GetOutlinePoint(i).pixelY, pixels[i][1]);
        double lat = 0, lon = 0, wantLon = 0, wantLat = 0;
        // GetPoint takes latitude first, Geo longitude first; swapping them would still compile.
        ASSERT_TRUE(sheet->GetPoint(i, &lat, &lon));
        Geo(sparse, pixels[i][0], pixels[i][1], wantLon, wantLat);
        EXPECT_NEAR(lon, wantLon, 1e-9);
        EXPECT_NEAR(lat, wantLat, 1e-9);
    }
    EXPECT_FALSE(sheet->GetPoint(4, nullptr, nullptr));

    // Hit test on each edge, within the tolerance and not beyond.
    ASSERT_TRUE(server.SetCenterPixel(64, 32));
    for (unsigned i = 0; i < 4; ++i) {
        CPoint a, b;
        double lat = 0, lon = 0;
        sheet->GetPoint(i, &lat, &lon);
        ASSERT_TRUE(server.GeoToClientPt(lon, lat, &a, 1));
        sheet->GetPoint((i + 1) % 4, &lat, &lon);
        ASSERT_TRUE(server.GeoToClientPt(lon, lat, &b, 1));
        const CPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
        // Edges need not be exactly straight on screen, so the longer extent decides the
        // direction, and the test points are moved at right angles to it.
        const bool vertical = std::abs(a.x - b.x) < std::abs(a.y - b.y);
        SCOPED_TRACE(i);
        EXPECT_TRUE(sheet->HitTest(&server, &middle, 3));
        const CPoint near(middle.x + (vertical ? 2 : 0), middle.y + (vertical ? 0 : 2));
        // An offset of 5 is past the tolerance of 3 and also too short to come near another edge,
        // since opposite edges are at least 16 pixels apart.
        const CPoint off(middle.x + (vertical ? 5 : 0), middle.y + (vertical ? 0 : 5));
        EXPECT_TRUE(sheet->HitTest(&server, &near, 3));
        EXPECT_FALSE(sheet->HitTest(&server, &off, 3));
    }
    const CPoint origin;
    EXPECT_FALSE(sheet->HitTest(nullptr, &origin, 3));

    // The outline outlives its map, and selecting it finds nothing.
    const void* identity = sheet->GetMap();
    ASSERT_TRUE(server.RemoveMapByPath((m_dir / "sparse.mph").wstring()));
    EXPECT_EQ(sheet->GetName(), L"[Raster] sparse (1:50000)");
    EXPECT_EQ(sheet->GetMap(), identity);
    EXPECT_FALSE(server.SelectMapSheet(sheet.get()));
    EXPECT_EQ(server.GetMaps(nullptr), 0);
}

TEST_F(ServerTest, NoPresentTileGivesNoOutline)
{
    const Sheet sheet{"short", 50000, 500000, 5300000, 2, 2};
    Write(sheet, 8, {false, false, false, false});
    Top50Map map;
    ASSERT_TRUE(map.Open((m_dir / "short.mph").wstring()));
    // The outline is built straight from an open map, with nothing loaded in the server. With no
    // points, even a tolerance of 100 must not give a hit.
    Top50MapSheetline outline(map);
    EXPECT_EQ(outline.GetPointCount(), 0);
    const CPoint p(0, 0);
    EXPECT_FALSE(outline.HitTest(&server, &p, 100));
}

TEST_F(ServerTest, CsvRows)
{
    Top50Header h = top50test::SmallHeader(2, 2, 8);
    h.SetTitle("Row");
    h.scale = 50000;
    h.pxPerMm = 10;
    h.refPointCount = 2;
    h.refPoints[1] = {16, 8, Top50RefPoint::LATLON, Top50Header::WGS84, 47.5, 7.25};
    std::vector<Bytes> tiles(4, Bytes(128, 1));
    const auto path = top50test::WriteMap(m_dir / "row", h, tiles);
    Top50Map map;
    ASSERT_TRUE(map.Open(path.wstring()));
    std::wstring header;
    // A null map asks for the heading line instead of a row.
    Top50MapExplorerCsvRow(header, L";", nullptr);
    EXPECT_EQ(header, L"name;path;content;78_0;78_1;78_2;datum;projection;prjref;georef;scale;px/mm;coding;"
                      L"x-tiles;y-tiles;x-pix;y-pix;bits;colors;DHM x[m];DHM y[m];endian;refpts;refpt[0];\n");
    std::wstring row;
    Top50MapExplorerCsvRow(row, L";", &map);
    // The count is padded to two digits, then each reference point fills one field: pixel, datum
    // number, kind and the two coordinates. The row closes with an empty field.
    const std::wstring wantTail = L"02;xy(0000,0000) DAT(2) UTM_RH(500000.000000,5300000.000000);"
                                  L"xy(0016,0008) DAT(2) LATLON(47.500000,7.250000);;\n";
    EXPECT_EQ(row.substr(row.size() - wantTail.size()), wantTail) << std::string(row.begin(), row.end());
    EXPECT_EQ(row.substr(0, 4), L"Row;");
    // The path depends on the temporary folder, so the row is checked in pieces around it: name,
    // middle and tail.
    EXPECT_NE(
        row.find(
            L";MAP;2;0;2;WGS84;CYL_UTM;x:1.000,y:1.000,32;0;50000;10.000;LZW2;2;2;16;8;8;16;0;0;LITTLE;"),
        std::wstring::npos);

    // No reference points: two separators after the count; a polynomial map: no prjref.
    Top50Header p = h;
    p.refPointCount = 0;
    p.projection = Top50Header::POLYNOMIAL;
    p.polyTerms = 3;
    p.polyRows = 4;
    p.SetTitle("Poly");
    const auto polyPath = top50test::WriteMap(m_dir / "poly", p, tiles);
    Top50Map poly;
    if (poly.Open(polyPath.wstring())) {
        std::wstring polyRow;
        Top50MapExplorerCsvRow(polyRow, L"\t", &poly);
        EXPECT_NE(polyRow.find(L"\tPOLYNOMIAL\t\t"), std::wstring::npos);
        EXPECT_EQ(polyRow.substr(polyRow.size() - 5), L"00\t\t\n");
    }
}

TEST(MapExplorerSort, ClicksKeysAndStoredForm)
{
    MapExplorerSort sort;
    // A first click makes a column the leading key, ascending. A second click on it turns the
    // direction round, and a click on another column goes in front, leaving the older key to break
    // ties.
    sort.Click(MapExplorerRow::Scale);
    sort.Click(MapExplorerRow::Scale);
    sort.Click(MapExplorerRow::Name);
    EXPECT_EQ(sort.Keys()[0], MapExplorerRow::Name);
    EXPECT_EQ(sort.Keys()[1], MapExplorerRow::Scale);
    EXPECT_EQ(sort.Keys()[2], MapExplorerSort::kNoKey);
    EXPECT_TRUE(sort.IsDescending(MapExplorerRow::Scale));
    EXPECT_FALSE(sort.IsDescending(MapExplorerRow::Name));

    MapExplorerRow a, b, c;
    a.title = L"alpha", a.scale = 25000;
    b.title = L"Alpha", b.scale = 50000;
    c.title = L"beta", c.scale = 100000;
    // The names differ only in case and count as equal, so the descending scale decides: 25000
    // comes after 50000.
    EXPECT_EQ(sort.Compare(a, b), 1); // equal names: larger scale first
    // Name leads here; by scale alone c, with 100000, would come before b.
    EXPECT_EQ(sort.Compare(b, c), -1);
    EXPECT_EQ(sort.Compare(a, a), 0);

    const std::vector<std::uint8_t> stored = sort.Save();
    ASSERT_EQ(stored.size(), 48u);
    MapExplorerSort loaded;
    ASSERT_TRUE(loaded.Load(stored));
    EXPECT_EQ(loaded.Keys(), sort.Keys());
    EXPECT_TRUE(loaded.IsDescending(MapExplorerRow::Scale));
    EXPECT_FALSE(loaded.Load(std::vector<std::uint8_t>(47, 0)));
    // A key outside 0..8 ends the list: the stored keys after it are not read.
    std::vector<std::uint8_t> odd = stored;
    // Byte 4 lies in the second stored key, so the first key survives and the list ends right
    // after it.
    odd[4] = 200;
    ASSERT_TRUE(loaded.Load(odd));
    EXPECT_EQ(loaded.Keys()[0], MapExplorerRow::Name);
    EXPECT_EQ(loaded.Keys()[1], MapExplorerSort::kNoKey);

    // Dots are set every three digits from the right, and none for three digits or fewer.
    EXPECT_EQ(GroupThousands(1234567), L"1.234.567");
    EXPECT_EQ(GroupThousands(123), L"123");
    EXPECT_EQ(GroupThousands(0), L"0");
}

} // namespace
