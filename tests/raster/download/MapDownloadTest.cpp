/*
 * Drives MapDownload without a network or a dialog. FakeTiles stands for both the server factory
 * and the server and returns tiles whose colour encodes their position, while Progress records the
 * last text and can cancel at a chosen pump. A query goes from text fields to a MapArea, through
 * the refusals, to tile requests that fill a TileStore; saving an image or a map then reads from
 * that store. The tests follow this order, and the last two address MapDownloadImage and TileStore
 * directly.
 */
#include "raster/download/MapDownload.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/services/IPumpProgress.h"
#include "model/settings/Settings.h"
#include "raster/ImageFileExport.h"
#include "raster/download/MapDownloadImage.h"
#include "raster/top50/Top50MapFiles.h"
#include "support/TestSupport.h"

namespace {

// Tiles of one colour (x mod 256, y mod 256, z) as red, green, blue; columns in `failing`
// fail.
class FakeTiles : public IMapTileServerFactory, public IMapTileServer {
public:
    // The caller receives ownership of the returned server, but the test owns the FakeTiles, so a
    // small forwarding object is handed out instead. Counters and failing columns thus outlive
    // each query. The FakeTiles must live longer than the servers made from it.
    std::unique_ptr<IMapTileServer> CreateTileServer(const std::wstring& url,
                                                     const TileServerOptions&) override
    {
        urls.push_back(url);
        struct Borrowed : IMapTileServer {
            FakeTiles* owner;
            explicit Borrowed(FakeTiles* o) : owner(o) {}
            bool GetTile(TileBitmap& tile, int x, int y, int z) override
            {
                return owner->GetTile(tile, x, y, z);
            }
            // The hook is dropped, so in these tests cancelling works through Progress::Pump
            // alone.
            void SetCancelHook(std::function<bool()>) override {}
        };
        return std::make_unique<Borrowed>(this);
    }
    bool GetTile(TileBitmap& tile, int x, int y, int z) override
    {
        // Counted before the failure check, so a request that fails is included. That's why 25
        // requests are expected even when every column fails.
        ++requests;
        if (failing.count(x))
            return false;
        tile.width = tile.height = 256;
        tile.bgr.resize(256 * 256 * 3);
        for (std::size_t i = 0; i < tile.bgr.size(); i += 3) {
            // Pixels are stored blue, green, red. Tile x = 2047, y = 300, z = 9 gives the bytes 9,
            // 44, 255, so a tile put in the wrong place shows up as a wrong colour.
            tile.bgr[i] = static_cast<std::uint8_t>(z);
            tile.bgr[i + 1] = static_cast<std::uint8_t>(y % 256);
            tile.bgr[i + 2] = static_cast<std::uint8_t>(x % 256);
        }
        return true;
    }
    void SetCancelHook(std::function<bool()>) override {}

    std::vector<std::wstring> urls;
    std::set<int> failing;
    int requests = 0;
};

class Progress : public IPumpProgress {
public:
    bool Start(std::wstring_view, std::wstring_view, unsigned) override { return true; }
    void SetText(std::wstring_view text, int) override { last = text; }
    void SetMessage(std::wstring_view) override {}
    // True means cancel. The count is raised before the comparison, so the first call compares 1;
    // with cancelAt at -1 the answer stays false.
    bool Pump() override { return ++pumps == cancelAt; }
    void Stop() override {}
    std::wstring last;
    int pumps = 0;
    int cancelAt = -1;
};

Settings ServerSettings()
{
    Settings settings;
    // One server in the list's text form, name and URL each followed by a comma. Its index is 0,
    // the server number the queries below pass.
    settings.m_DownloadServers = L"Test,http://tiles/{{z}}/{{x}}/{{y}}.png,";
    settings.m_DownloadFairUseTileLimit = 0;
    settings.m_DownloadBitsPerPixel = 24;
    return settings;
}

MapDownload::Fields FieldsOf(const wchar_t* centre, const wchar_t* width, const wchar_t* height, int zoom)
{
    return {centre, width, height, zoom};
}

TEST(MapDownloadTest, FieldsAreReadOrRefusedWithTheirLabel)
{
    const Settings settings = ServerSettings();
    MapDownload logic(settings, nullptr);
    MapArea area;
    DownloadMessage message;
    // Has to be taken before ReadFields, which changes the notation that FormatCentre writes.
    const std::wstring decimal = logic.FormatCentre(48.5, 11.25);
    // Degrees and minutes: 30.0 / 60 gives 48.5 and 15.0 / 60 gives 11.25.
    ASSERT_TRUE(logic.ReadFields(FieldsOf(L"N48 30.0 E11 15.0", L"500", L"300", 10), area, &message));
    EXPECT_DOUBLE_EQ(area.lat, 48.5);
    EXPECT_DOUBLE_EQ(area.lon, 11.25);
    EXPECT_EQ(area.width, 500);
    EXPECT_NE(logic.FormatCentre(48.5, 11.25), decimal) << "the notation typed is kept";
    // Each row spoils one field and leaves the others valid, so `control` must name exactly that
    // field. 99999999999 consists of digits alone but doesn't fit a 32-bit int. A bad height is
    // reported with the bare text, a bad width with the label in front.
    struct Row {
        const wchar_t* centre;
        const wchar_t* width;
        const wchar_t* height;
        int control;
        const wchar_t* text;
    } rows[] = {
        {L"no place", L"1", L"1", MapDownload::kCentreField, L"Center [lat,lon]: Invalid value"},
        {L"48 11", L"12px", L"1", MapDownload::kWidthField, L"Width/height [px]: Invalid value"},
        {L"48 11", L"", L"1", MapDownload::kWidthField, L"Width/height [px]: Invalid value"},
        {L"48 11", L"1", L"-4", MapDownload::kHeightField, L"Invalid value"},
        {L"48 11", L"99999999999", L"1", MapDownload::kWidthField, L"Width/height [px]: Invalid value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.width)));
        EXPECT_FALSE(logic.ReadFields(FieldsOf(row.centre, row.width, row.height, 3), area, &message));
        EXPECT_EQ(message.control, row.control);
        EXPECT_EQ(message.text, row.text);
    }
}

TEST(MapDownloadTest, ZoomButtonsDoubleOrHalveWithinTheLevels)
{
    const Settings settings = ServerSettings();
    MapDownload logic(settings, nullptr);
    // Zooming in doubles the width and adds a level, zooming out halves it and takes one away.
    // Halving drops the remainder, so 501 becomes 250. At level 18 inwards and level 0 outwards,
    // ZoomBy returns false and leaves the fields as they were.
    struct Row {
        bool in;
        int zoom;
        const wchar_t* width;
        bool changed;
        const wchar_t* newWidth;
        int newZoom;
    } rows[] = {
        {true, 10, L"500", true, L"1000", 11}, {false, 10, L"500", true, L"250", 9},
        {true, 18, L"500", false, L"500", 18}, {false, 0, L"500", false, L"500", 0},
        {true, 0, L"501", true, L"1002", 1},   {false, 18, L"501", true, L"250", 17},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoom);
        MapDownload::Fields fields = FieldsOf(L"48 11", row.width, L"300", row.zoom);
        EXPECT_EQ(logic.ZoomBy(row.in, fields), row.changed);
        EXPECT_EQ(fields.width, row.newWidth);
        EXPECT_EQ(fields.zoom, row.newZoom);
    }
    // Nine is three columns by three rows, the most that 500 and 300 pixels can meet in a grid of
    // 256-pixel tiles.
    EXPECT_EQ(logic.StatusText(FieldsOf(L"48 11", L"500", L"300", 10)), L"500x300 px, 9 tiles");
}

TEST(MapDownloadTest, QueryRefusesBeforeFetching)
{
    Settings settings = ServerSettings();
    settings.m_DownloadFairUseTileLimit = 50;
    FakeTiles tiles;
    MapDownload logic(settings, &tiles);
    // The rows go through the refusals in turn: no server chosen, a centre at the pole, where the
    // Mercator projection has no finite value, an empty area, and too many tiles. In the last,
    // 2048 pixels are 8 tile widths but meet 9 tiles when they start inside one, so 9 * 9 = 81
    // exceeds the limit of 50.
    struct Row {
        int server;
        const wchar_t* centre;
        const wchar_t* width;
        const wchar_t* text;
    } rows[] = {
        {-1, L"48 11", L"256", L"Please choose a download server."},
        {0, L"90 11", L"256",
         L"Center [lat,lon]: Invalid value, the latitude must be less than 90° and greater than -90°"},
        {0, L"48 11", L"0", L"Width/height [px]: Invalid value, width and height must be greater than 0"},
        {0, L"48 11", L"2048",
         L"You are about to download 81 tiles from the server.\nThe fair use policy only allows 50 tiles.\n"
         L"So please reduce width and height of the query."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server);
        // The width text serves as the height too, so the last row asks for a square.
        const DownloadMessage message =
            logic.Query(row.server, FieldsOf(row.centre, row.width, row.width, 12), nullptr);
        EXPECT_EQ(message.text, row.text);
    }
    // Checked once after the loop: none of the refused queries may have reached the server.
    EXPECT_EQ(tiles.requests, 0);
    Settings none = ServerSettings();
    none.m_DownloadServers = L"";
    MapDownload empty(none, &tiles);
    EXPECT_EQ(empty.Query(0, FieldsOf(L"48 11", L"1", L"1", 1), nullptr).text,
              L"There is no download server configured in Menu-Options-Preferences-Calibration/Download.");
}

TEST(MapDownloadTest, QueryFillsTheStoreAndCountsMissedTiles)
{
    const Settings settings = ServerSettings();
    FakeTiles tiles;
    MapDownload logic(settings, &tiles);
    Progress progress;
    // A limit of 0 fetches any number.
    EXPECT_TRUE(logic.Query(0, FieldsOf(L"0 0", L"2048", L"2048", 12), &progress).IsEmpty());
    EXPECT_EQ(tiles.requests, 64); // the area meets the tile grid exactly
    // At zoom 12 the grid has 4096 columns, so 0, 0 is the corner where tile 2048 begins. 1024
    // pixels to each side are four whole tiles, columns 2044 to 2051, which gives 8 * 8 requests.
    EXPECT_EQ(logic.GetStore().GetWidth(), 2048);
    EXPECT_EQ(progress.last, L"Got 64/64 tiles, missed: 0");
    EXPECT_EQ(tiles.urls.back(), L"http://tiles/{{z}}/{{x}}/{{y}}.png");

    // These are the two columns on either side of longitude 0. An area 600 pixels wide reaches
    // from column 2046 to 2049, so its outer columns still arrive and the result is partial.
    tiles.failing = {2047, 2048};
    const DownloadMessage message = logic.Query(0, FieldsOf(L"0 0", L"600", L"300", 12), &progress);
    EXPECT_EQ(message.text, L"Not all tiles could be downloaded.");
    EXPECT_GT(logic.GetMissedTiles(), 0);
    // The area keeps its size, so the map can still be saved.
    EXPECT_TRUE(logic.CheckSaveMap().IsEmpty());

    // Progress goes on counting over several queries, so the cancelling pump is set relative to
    // the current count. The third pump from here returns true, and two tiles have been requested
    // by then.
    progress.cancelAt = progress.pumps + 3;
    tiles.failing.clear();
    tiles.requests = 0;
    logic.Query(0, FieldsOf(L"0 0", L"2048", L"2048", 12), &progress);
    EXPECT_EQ(tiles.requests, 2) << "Cancel stops after the current tile";
}

TEST(MapDownloadTest, LastProgressLineCountsTheLastTile)
{
    const Settings settings = ServerSettings();
    // 1000 x 1000 px at zoom 12 around the middle of tile 2048, 2048: columns and rows
    // 2046 to 2050.
    struct Row {
        std::set<int> failing;
        const wchar_t* last;
    } rows[] = {
        {{}, L"Got 25/25 tiles, missed: 0"},
        {{2046, 2047, 2048, 2049, 2050}, L"Got 25/25 tiles, missed: 25"},
        {{2050}, L"Got 25/25 tiles, missed: 5"},
        {{2046}, L"Got 25/25 tiles, missed: 5"},
    };
    // A new FakeTiles, MapDownload and Progress for each row keep earlier counts out of the
    // result.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.last)));
        FakeTiles tiles;
        tiles.failing = row.failing;
        MapDownload logic(settings, &tiles);
        Progress progress;
        // A tile at zoom 12 is 360 / 4096 = 0.0878906 degrees wide, and 0.0439453 is half of that.
        // The negative latitude goes with rows growing southwards.
        logic.Query(0, FieldsOf(L"-0.0439453 0.0439453", L"1000", L"1000", 12), &progress);
        ASSERT_EQ(tiles.requests, 25);
        // The line must be refreshed after the final tile as well. If it were written only before
        // each request, it would end one tile short, or leave out a miss on the last tile.
        EXPECT_EQ(progress.last, row.last);
        EXPECT_EQ(logic.GetMissedTiles(), static_cast<int>(row.failing.size()) * 5);
    }
}

TEST(MapDownloadTest, SplitPlanAddsRowsAndColumnsUntilAPartFits)
{
    // A part needs width * height * 3 bytes, and a size equal to the bound still fits: 100 x 100
    // takes exactly 30000. One byte less brings a second row, 100 x 50. At 7500 a second column
    // follows, 50 x 50. The wide 300 x 100 area gets a column first, 150 x 100 with 45000 bytes.
    struct Row {
        int width, height;
        std::uint64_t bytes;
        int columns, rows, partWidth, partHeight;
    } rows[] = {
        {100, 100, 30000, 1, 1, 100, 100},
        {100, 100, 29999, 1, 2, 100, 50},
        {100, 100, 7500, 2, 2, 50, 50},
        {300, 100, 45000, 2, 1, 150, 100},
        {5, 5, 3, 5, 5, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        const MapDownload::SplitPlan plan = MapDownload::PlanSplit(row.width, row.height, row.bytes);
        EXPECT_EQ(plan.columns, row.columns);
        EXPECT_EQ(plan.rows, row.rows);
        EXPECT_EQ(plan.partWidth, row.partWidth);
        EXPECT_EQ(plan.partHeight, row.partHeight);
    }
    // The numbers are column, then row, with four digits each, placed before the extension. The
    // dot in the folder name /a.b doesn't count as one, and of several dots in the file name the
    // last one does.
    EXPECT_EQ(MapDownload::PartName(L"/a.b/map.png", 1, 0), L"/a.b/map_0001_0000.png");
    EXPECT_EQ(MapDownload::PartName(L"/a.b/map", 0, 2), L"/a.b/map_0000_0002");
    EXPECT_EQ(MapDownload::PartName(L"map.x.tif", 0, 0), L"map.x_0000_0000.tif");
}

TEST(MapDownloadTest, SplitExportJoinsToTheWholeAndKeepsOldFilesOnFailure)
{
    const Settings settings = ServerSettings();
    FakeTiles tiles;
    MapDownload logic(settings, &tiles);
    ASSERT_TRUE(logic.Query(0, FieldsOf(L"10 20", L"300", L"200", 9), nullptr).IsEmpty());
    lvtest::TempDir dir;
    const std::wstring whole = (dir / "whole.png").wstring();
    ASSERT_TRUE(logic.SaveImage(whole, nullptr, nullptr).IsEmpty());
    TileBitmap all;
    ASSERT_TRUE(LoadImageFile(whole, all));
    ASSERT_EQ(all.width, 300);
    ASSERT_EQ(all.height, 200);

    int asked = 0;
    const std::wstring split = (dir / "part.png").wstring();
    // The whole image takes 300 * 200 * 3 = 180000 bytes and the bound is half of that, so the
    // plan is two columns and one row. The callback counts its calls and agrees, and it must be
    // asked once for the whole export, not once per part.
    ASSERT_TRUE(logic
                    .SaveImage(
                        split, nullptr, [&] { return ++asked > 0; }, 150 * 200 * 3)
                    .IsEmpty());
    EXPECT_EQ(asked, 1);
    TileBitmap left, right;
    ASSERT_TRUE(LoadImageFile((dir / "part_0000_0000.png").wstring(), left));
    ASSERT_TRUE(LoadImageFile((dir / "part_0001_0000.png").wstring(), right));
    EXPECT_FALSE(std::filesystem::exists(dir / "part_0000_0001.png"));
    ASSERT_EQ(left.width + right.width, 300);
    for (int y = 0; y < 200; ++y) {
        // 450 bytes are 150 pixels, one part's width. PNG is lossless, so the two halves must
        // match the whole image byte for byte.
        ASSERT_EQ(0, std::memcmp(left.Row(y), all.Row(y), 450));
        ASSERT_EQ(0, std::memcmp(right.Row(y), all.Row(y) + 450, 450));
    }
    // Declined: nothing written.
    EXPECT_TRUE(logic.SaveImage((dir / "no.png").wstring(), nullptr, [] { return false; }, 1000).IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir / "no_0000_0000.png"));
    // An unknown format fails and leaves the old file as it was.
    {
        std::ofstream(dir / "old.zzz") << "old";
    }
    const DownloadMessage failed = logic.SaveImage((dir / "old.zzz").wstring(), nullptr, nullptr);
    EXPECT_NE(failed.text.find(L"Failed to save image."), std::wstring::npos);
    EXPECT_EQ(std::filesystem::file_size(dir / "old.zzz"), 3u);
    // The four entries are whole.png, the two parts and old.zzz.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4) << "no temporary left";
}

TEST(MapDownloadTest, SavedMapIsATop50MapOfTheArea)
{
    Settings settings = ServerSettings();
    FakeTiles tiles;
    MapDownload logic(settings, &tiles);
    // Before the first query the store is empty, so both kinds of saving have to be refused.
    EXPECT_EQ(logic.CheckSaveMap().text, L"Unable to save an empty map.");
    EXPECT_EQ(logic.CheckSaveImage().title, L"Export Map");
    ASSERT_TRUE(logic.Query(0, FieldsOf(L"10 20", L"300", L"200", 9), nullptr).IsEmpty());
    // Nothing has been saved yet, so the suggestion is used, with the characters that can't stand
    // in a file name replaced. After SaveMap the saved path takes its place until the next query.
    EXPECT_EQ(logic.ProposedMapName(L"a/b:c"), L"a_b_c");
    lvtest::TempDir dir;
    const std::wstring path = (dir / "map").wstring();
    // The path has no extension; SaveMap adds .mph, and GetSavedPath returns the completed name.
    ASSERT_TRUE(logic.SaveMap(path, L"Title", nullptr, nullptr).IsEmpty());
    EXPECT_TRUE(Top50MapFiles::Exists(path + L".mph"));
    EXPECT_EQ(logic.GetSavedPath(), path + L".mph");
    EXPECT_EQ(logic.ProposedMapName(L"other"), path + L".mph");
    // A query forgets it.
    ASSERT_TRUE(logic.Query(0, FieldsOf(L"10 20", L"300", L"200", 9), nullptr).IsEmpty());
    EXPECT_EQ(logic.ProposedMapName(L"other"), L"other");

    settings.m_DownloadBitsPerPixel = 8;
    ASSERT_TRUE(logic.SaveMap((dir / "eight").wstring(), L"Title", nullptr, nullptr).IsEmpty());
    EXPECT_TRUE(Top50MapFiles::Exists((dir / "eight.mpr").wstring()));
}

TEST(MapDownloadImageTest, PartsOutsideTheAreaAreRefused)
{
    TileStore store;
    ASSERT_TRUE(store.SetSize(300, 200));
    EXPECT_FALSE(store.SetSize(0, 5));
    MapDownloadImage image(store, 300, 200, 1600, L"t");
    // The arguments are left, top, right and bottom edges, not a size. This part ends at 512 and
    // 256, beyond the 300 x 200 area; the next one starts left of it, and the third has no width.
    EXPECT_FALSE(image.GetPart(256, 0, 512, 256));
    EXPECT_FALSE(image.GetPart(-1, 0, 10, 10));
    EXPECT_FALSE(image.GetPart(10, 0, 10, 10));
    // The whole image offers no scan lines; they are read from a part, as below.
    EXPECT_EQ(image.GetScanLine(0), nullptr);
    auto part = image.GetPart(256, 0, 300, 200);
    ASSERT_TRUE(part);
    // 300 - 256 = 44: the last part is narrower than a tile and isn't padded.
    EXPECT_EQ(part->GetWidth(), 44);
    EXPECT_EQ(part->GetScanLine(0)[0], 235) << "uncovered pixels are light grey";
    char title[4];
    part->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "t");
}

TEST(TileStoreTest, ComposeClipsTilesAndStops)
{
    TileStore store;
    ASSERT_TRUE(store.SetSize(10, 10));
    // 4 * 4 pixels of three bytes make 48 bytes, each of them 9.
    TileBitmap tile{4, 4, std::vector<std::uint8_t>(48, 9)};
    store.AddTile(tile, 8, 8); // only 2 x 2 inside
    store.AddTile(tile, -2, 0);
    TileBitmap out;
    const ITiledImage::Area area{0, 0, 10, 10};
    ASSERT_EQ(store.ComposeImage(out, &area, nullptr, nullptr), ITiledImage::kComposed);
    EXPECT_EQ(out.Row(9)[9 * 3], 9);
    EXPECT_EQ(out.Row(7)[7 * 3], 235);
    // The second tile covers columns -2 to 1, so column 1 is its last visible one and column 2
    // shows the background again.
    EXPECT_EQ(out.Row(0)[1 * 3], 9);
    EXPECT_EQ(out.Row(0)[2 * 3], 235);
    int calls = 0;
    // Returning false stops the composition. The first call already raises the counter to 1, and 1
    // < 1 is false.
    auto stop = [](int, int, void* user) { return ++*static_cast<int*>(user) < 1; };
    EXPECT_EQ(store.ComposeImage(out, &area, stop, &calls), ITiledImage::kStopped);
    // Above the bound the composition answers "no memory" instead of allocating.
    const ITiledImage::Area huge{0, 0, 40000, 40000};
    EXPECT_EQ(store.ComposeImage(out, &huge, nullptr, nullptr), ITiledImage::kNoMemory);
}

} // namespace
