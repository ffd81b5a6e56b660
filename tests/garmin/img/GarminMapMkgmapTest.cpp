// Map sets opened from maps and map folders that mkgmap compiled from the fixtures.
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminMapTestUtil.h"
#include "garmin/img/GarminTdbFile.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "model/text/TextEncoding.h"
#include "model/text/TransliterateToAscii.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using lvtest::GarminFixture;
using lvtest::RecordingFindHelper;

// Opens map sets through GarminMap and holds their answers against a second source: another
// opening of the same data, the OSM file the fixture was compiled from, or a GarminRouter driven
// directly. The helpers reduce a map set to names, hit labels or tile bounds, so that two openings
// can be compared with plain equality. Files that a test renames or rewrites live in a temporary
// folder, and the fixture's own files are only read or copied. Several tests open the same
// GarminMap repeatedly and rely on the new content replacing the old, even when the new opening
// fails.
std::wstring Quoted(const fs::path& path)
{
    return L"\"" + WidePath(path) + L"\"";
}

// The result is a set, so loading order plays no part in comparisons and a name occurring twice
// counts once.
std::set<std::string> MapNames(const GarminMap& map)
{
    std::set<std::string> names;
    for (const auto& image : map.GetSubImages())
        names.insert(image->GetNameText());
    return names;
}

// The folder mkgmap wrote, without its gmapsupp.img.
void CopyFolder(const fs::path& from, const fs::path& to)
{
    // Has to come before the loop, because copy_file does not create the target's parent folders.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        // The extension comparison is case-sensitive. Without an options argument copy_file
        // reports an existing target as an error, so the target folder must be fresh.
        if (name != "gmapsupp.img" &&
            (entry.path().extension() == ".img" || entry.path().extension() == ".tdb" ||
             entry.path().extension() == ".mdx"))
            fs::copy_file(entry.path(), to / name);
    }
}

// An empty text leaves that part of the address open, so a street can be searched for without
// country or city. The labels come back as a vector, which makes a comparison of two results cover
// order and repeats too.
std::vector<std::wstring> AddressHits(const GarminMap& map, const wchar_t* country, const wchar_t* city,
                                      const wchar_t* street, int number = GarminAddressRecord::kNoNumber)
{
    RecordingFindHelper h;
    map.GetIndex().SearchAddress(h, GarminNameExpression(country), GarminNameExpression(city),
                                 GarminNameExpression(street), number);
    return h.Labels();
}

std::vector<std::wstring> ZipHits(const GarminMap& map, const wchar_t* zip)
{
    RecordingFindHelper h;
    map.GetIndex().SearchZip(h, GarminNameExpression(L""), GarminNameExpression(zip, true));
    return h.Labels();
}

// Writes the four degrees only when it returns true. An image of the right name but without a TRE
// is passed over and the search goes on; callers must check the result before using the values.
bool Bounds(const GarminMap& map, const std::string& name, double& north, double& east, double& south,
            double& west)
{
    for (const auto& image : map.GetSubImages()) {
        if (image->GetNameText() == name && image->GetTre()) {
            north = image->GetTre()->GetNorth();
            east = image->GetTre()->GetEast();
            south = image->GetTre()->GetSouth();
            west = image->GetTre()->GetWest();
            return true;
        }
    }
    return false;
}

} // namespace

// Opens the same compiled data twice, as a folder of separate files and as one gmapsupp.img, and
// expects equal answers from both.
TEST(GarminMapMkgmapTest, FolderLeavesOutTheOverviewMapAndSearchesLikeItsGmapsupp)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Indexed);
    lvtest::TempDir dir;
    CopyFolder(fixture.dir, dir / "folder");
    GarminTdbFile tdb;
    ASSERT_TRUE(tdb.Open(dir / "folder" / "osmmap.tdb"));
    // Map names are compared as eight digits, so the number is padded with zeros: 1 would become
    // "00000001". A 32-bit number has at most ten digits, which fits with its terminator into 16
    // characters.
    char overview[16];
    std::snprintf(overview, sizeof overview, "%08u", tdb.GetOverviewMapNumber());

    GarminMap folder, device;
    ASSERT_TRUE(folder.Open(WidePath(dir / "folder"), L"", false));
    ASSERT_TRUE(device.Open(WidePath(fixture.img), L"", false));
    const std::set<std::string> names = MapNames(folder);
    EXPECT_TRUE(names.count("10000003"));
    EXPECT_FALSE(names.count(overview)) << "the overview map is skipped by its map name";
    EXPECT_TRUE(folder.GetIndex().HasIndex());
    EXPECT_TRUE(device.GetIndex().HasIndex());

    // The rows go from a fully open search to one with city, street and house number, and mix
    // plain words with words led by "=".
    const struct {
        const wchar_t *country, *city, *street;
        int number;
    } searches[] = {
        {L"", L"", L"", GarminAddressRecord::kNoNumber},
        {L"testland", L"lomdorf", L"", GarminAddressRecord::kNoNumber},
        {L"", L"", L"strasse", GarminAddressRecord::kNoNumber},
        {L"", L"=lomdorf", L"=dorfstrasse", 5},
        {L"", L"", L"hauptstrasse", 13},
    };
    for (const auto& s : searches) {
        const auto hits = AddressHits(folder, s.country, s.city, s.street, s.number);
        // Without this check two empty lists would agree in the next comparison and prove nothing.
        EXPECT_FALSE(hits.empty()) << s.city << " " << s.street;
        EXPECT_EQ(hits, AddressHits(device, s.country, s.city, s.street, s.number))
            << s.city << " " << s.street;
    }
    EXPECT_EQ(ZipHits(folder, L"84"), ZipHits(device, L"84"));

    RecordingFindHelper a(47.51, 8.515), b(47.51, 8.515);
    folder.SearchObjects(a);
    device.SearchObjects(b);
    EXPECT_EQ(a.Labels(), b.Labels());

    // A tile file named after the overview number is not even opened.
    fs::rename(dir / "folder" / "10000003.img", dir / "folder" / (std::string(overview) + ".IMG"));
    GarminMap renamed;
    renamed.Open(WidePath(dir / "folder"), L"", false);
    // The renamed tile still calls itself 10000003 inside, so the name would show up here if the
    // file had been opened. Its absence shows that the file name decides, and that the capital
    // .IMG makes no difference.
    EXPECT_FALSE(MapNames(renamed).count("10000003"));
}

TEST(GarminMapMkgmapTest, FolderHandsOnlyTheFirstAcceptedMdxToTheIndex)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Indexed);
    lvtest::TempDir dir;
    CopyFolder(fixture.dir, dir / "folder");
    const fs::path mdx = dir / "folder" / "osmmap.mdx";
    // Read before the file is removed, because the two later copies are made from these bytes.
    const std::string bytes = lvtest::ReadFileBytes(mdx);
    fs::remove(mdx);
    lvtest::WriteFileBytes(dir / "folder" / "AA.MDX", "short"); // rejected
    lvtest::WriteFileBytes(dir / "folder" / "ab.mdx", bytes);   // taken
    std::string other = bytes;
    // A 14-byte head, two 2-byte fields and one 4-byte map number come first, so byte 22 is the
    // low byte of the first record's second map number. For 10000003 (0x989683) the change gives
    // 0x989601, which is 9999873.
    other[22] = '\x01'; // names another map
    lvtest::WriteFileBytes(dir / "folder" / "ac.mdx", other);

    GarminMap map;
    ASSERT_TRUE(map.Open(WidePath(dir / "folder"), L"", false));
    // One product means that one MDX was handed on: AA.MDX sorts first but is rejected, ab.mdx is
    // accepted, and ac.mdx comes too late.
    ASSERT_EQ(map.GetIndex().GetProducts().size(), 1u);
    const auto& maps = map.GetIndex().GetProducts()[0].maps;
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_NE(maps[0], nullptr);
    EXPECT_EQ(maps[0]->GetNameText(), "10000003");
}

// Walks one GarminMap through good, malformed and partly missing path lists, so it also shows what
// a later Open does to the maps of an earlier one.
TEST(GarminMapMkgmapTest, PathListsLoadQuotedPathsWithBlanksAndPassOverMissingOnes)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::TwoTiles);
    lvtest::TempDir dir;
    fs::create_directory(dir / "my maps");
    const fs::path a = dir / "my maps" / "west tile.img", b = dir / "my maps" / "east tile.img";
    fs::copy_file(fixture.tiles[0], a);
    fs::copy_file(fixture.tiles[1], b);

    GarminMap map;
    EXPECT_TRUE(map.Open(L"  " + Quoted(a) + L"  |  " + Quoted(b) + L"  ", L"", false));
    // The names come from inside the containers; the copies are called "west tile.img" and "east
    // tile.img" and still answer with their map numbers.
    EXPECT_EQ(MapNames(map), (std::set<std::string>{"10000011", "10000012"}));
    EXPECT_EQ(map.GetImgFiles().size(), 2u);

    // The empty entry between the two separators makes the whole text invalid, although both paths
    // exist. The maps of the earlier Open are gone afterwards.
    EXPECT_FALSE(map.Open(WidePath(a) + L"||" + WidePath(b), L"", false));
    EXPECT_FALSE(map.HasMaps());
    EXPECT_TRUE(map.GetSubImages().empty());

    // A missing file does not fail the opening as long as another entry loads.
    EXPECT_TRUE(map.Open(Quoted(dir / "none.img") + L"|" + Quoted(b), L"", false));
    EXPECT_EQ(MapNames(map), (std::set<std::string>{"10000012"}));

    // The same container twice describes itself once.
    ASSERT_TRUE(map.Open(Quoted(a) + L"|" + Quoted(a), L"", false));
    // The warning starts with a text of its own to show that GetInfoText leaves it alone when
    // there is nothing to warn about.
    std::wstring description, warning = L"kept";
    ASSERT_TRUE(map.GetInfoText(description, warning));
    EXPECT_EQ(description, L"Lom tiles");
    EXPECT_EQ(warning, L"kept");
    map.Close();
    EXPECT_FALSE(map.GetInfoText(description, warning));
}

TEST(GarminMapMkgmapTest, TileFiltersKeepWhatTheirBoxesSay)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::TwoTiles);
    const std::wstring text = Quoted(fixture.tiles[0]) + L"|" + Quoted(fixture.tiles[1]);
    GarminMap map;
    ASSERT_TRUE(map.Open(text, L"", false));
    // The bounds are taken from an unfiltered opening, since the boxes below are built around and
    // inside the real west tile.
    double n1, e1, s1, w1;
    ASSERT_TRUE(Bounds(map, "10000011", n1, e1, s1, w1));
    // Degrees as the filter reads them, whatever the locale's decimal mark.
    auto number = [](double value) {
        char digits[32];
        // to_chars writes no terminator, so the string is built from the range up to the returned
        // end. Six decimals are far finer than the 0.001 degree margins used below.
        const auto end =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
        return std::wstring(digits, end);
    };
    // The filter text runs north, west, south, east, while Bounds fills north, east, south, west.
    // Swapping the two orders would compile without complaint.
    auto box = [&number](bool exclude, double north, double west, double south, double east) {
        return std::wstring(exclude ? L"NOT " : L"") + number(north) + L"," + number(west) + L"," +
               number(south) + L"," + number(east);
    };
    const double midLat = (n1 + s1) / 2, midLon = (e1 + w1) / 2;
    // The margins decide the cases. A NOT box drops a tile it encloses, here by 0.001 degrees on
    // each side, but not one it merely lies inside. A plain box keeps a tile it only partly covers
    // and drops the one it does not reach. When both kinds apply to the west tile, the NOT box
    // wins and nothing is left.
    const struct {
        const char* what;
        std::wstring filter;
        std::set<std::string> kept;
    } cases[] = {
        {"no filter", L"", {"10000011", "10000012"}},
        {"a NOT box around the west tile",
         box(true, n1 + 0.001, w1 - 0.001, s1 - 0.001, e1 + 0.001),
         {"10000012"}},
        {"a NOT box inside the west tile",
         box(true, midLat + 0.001, midLon - 0.001, midLat - 0.001, midLon + 0.001),
         {"10000011", "10000012"}},
        {"a box inside the west tile",
         box(false, midLat + 0.001, midLon - 0.001, midLat - 0.001, midLon + 0.001),
         {"10000011"}},
        {"a box inside the west tile, then a NOT box around it",
         box(false, midLat + 0.001, midLon - 0.001, midLat - 0.001, midLon + 0.001) + L", " +
             box(true, n1 + 0.001, w1 - 0.001, s1 - 0.001, e1 + 0.001).substr(0),
         {}},
    };
    for (const auto& c : cases) {
        // The "BOX: " lead is added only when there is a filter, so the first case really passes
        // an empty text.
        const bool loaded = map.Open(text, c.filter.empty() ? c.filter : L"BOX: " + c.filter, false);
        EXPECT_EQ(loaded, !c.kept.empty()) << c.what;
        EXPECT_EQ(MapNames(map), c.kept) << c.what;
        // Kept and filtered tiles must add up to the two in the list: with one kept, 2 - 1 = 1 is
        // filtered.
        EXPECT_EQ(map.GetTileFilter().GetFiltered().size(), 2 - c.kept.size()) << c.what;
        EXPECT_TRUE(map.HasMaps()) << c.what << ": left-out tiles count as loaded";
    }
    map.Close();
    EXPECT_FALSE(map.HasMaps());
}

TEST(GarminMapMkgmapTest, ObjectSearchFindsNamedPointsNearestFirstAndRoadsOnce)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Indexed);
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    GarminMap map;
    ASSERT_TRUE(map.Open(Quoted(fixture.img), L"", false));
    RecordingFindHelper all(47.51, 8.515);
    map.SearchObjects(all);
    for (size_t i = 1; i < all.hits.size(); ++i)
        EXPECT_EQ(all.numbers[i], i);

    for (const auto& [id, node] : osm.nodes) {
        // The end test comes first because the later conditions read through the iterator. The
        // lead byte is compared unsigned, since a signed char would make 0xD0 negative; names
        // beginning with a Latin letter such as ä (lead byte 0xC3) stay in the test.
        auto name = node.tags.find("name");
        // mkgmap spells Cyrillic in Latin letters its own way in a 6-bit map.
        if (name == node.tags.end() || node.tags.count("place") ||
            static_cast<unsigned char>(name->second[0]) >= 0xD0)
            continue;
        // A 6-bit map holds the ASCII form of a name.
        std::wstring ascii;
        TransliterateToAscii(ascii, Utf8ToWide(name->second), true);
        GarminNameExpression exact(L"=" + ascii);
        RecordingFindHelper h(47.51, 8.515);
        // The helper holds a pointer to the expression, so the expression has to outlive the
        // search.
        h.pattern = &exact;
        map.SearchObjects(h);
        // Stops the test on an empty result, because the next lines read the first hit.
        ASSERT_FALSE(h.hits.empty()) << name->second;
        EXPECT_EQ(h.hits[0].kind, GarminHitKind::Point) << name->second;
        // The map stores positions on a grid, so the source position is met only to within one map
        // unit.
        EXPECT_NEAR(h.hits[0].position.latitude, node.lat, lvtest::kMapUnit) << name->second;
        EXPECT_NEAR(h.hits[0].position.longitude, node.lon, lvtest::kMapUnit) << name->second;
    }
    // The main street is cut into pieces by subdivisions and junctions; it is found once.
    GarminNameExpression street(L"=hauptstrasse");
    RecordingFindHelper roads(47.51, 8.515);
    roads.pattern = &street;
    map.SearchObjects(roads);
    // Only polyline hits are counted, so a hit of another kind with the same name would not
    // disturb the result.
    size_t lines = 0;
    for (const auto& hit : roads.hits)
        lines += hit.kind == GarminHitKind::Polyline;
    EXPECT_EQ(lines, 1u);

    RecordingFindHelper first(47.51, 8.515);
    first.stopAfter = 2;
    map.SearchObjects(first);
    EXPECT_EQ(first.hits.size(), 2u) << "a helper refusing a hit ends the search";
}

TEST(GarminMapMkgmapTest, ComputeRouteGivesTheRoutersRoute)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    const lvtest::OsmNode& a = osm.nodes.at(22);
    const lvtest::OsmNode& b = osm.nodes.at(44);
    const double from[2] = {a.lat, a.lon}, to[2] = {b.lat, b.lon};
    PathProfileCar car;

    // The router is given a raw pointer to this image, so the fixture map must stay alive until
    // the search is over.
    lvtest::GarminFixtureMap direct = lvtest::OpenGarminFixtureMap(fixture.img);
    ASSERT_NE(direct.image, nullptr);
    GarminRouter router;
    router.AddSubImage(direct.image.get());
    std::vector<GarminLatLon> expected;
    // Search takes pointers to changeable values, so it gets copies; the constant originals go to
    // ComputeRoute afterwards.
    double lat1 = from[0], lon1 = from[1], lat2 = to[0], lon2 = to[1];
    ASSERT_EQ(router.Search(car, &lat1, &lon1, &lat2, &lon2, expected, nullptr), RouteSearchResult::Found);

    GarminMap map;
    ASSERT_TRUE(map.Open(Quoted(fixture.img), L"", false));
    RouteAnswer answer = map.ComputeRoute(from, to, &car, nullptr, nullptr);
    ASSERT_NE(answer.offer, nullptr);
    // Equal counts are required before the points are compared, since the loop uses the same index
    // for both lists.
    ASSERT_EQ(answer.offer->GetCount(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i) {
        double lat = 0, lon = 0;
        ASSERT_TRUE(answer.offer->GetPoint(i, &lat, &lon));
        // Compared without tolerance: the same map, profile and end points must give the very same
        // coordinates.
        EXPECT_EQ(lat, expected[i].latitude);
        EXPECT_EQ(lon, expected[i].longitude);
    }
    map.Close();
    EXPECT_EQ(map.ComputeRoute(from, to, &car, nullptr, nullptr).status, RouteStatus::NoRoutingData);
}

// Three threads take part: one runs the search, one closes the map, and the test thread opens the
// gate between them. The search is held inside its callback until Close has had time to start.
TEST(GarminMapMkgmapTest, CloseWaitsForARouteSearchBeforeFreeingTheMaps)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    const double from[2] = {osm.nodes.at(22).lat, osm.nodes.at(22).lon};
    const double to[2] = {osm.nodes.at(44).lat, osm.nodes.at(44).lon};
    PathProfileCar car;
    GarminMap map;
    ASSERT_TRUE(map.Open(Quoted(fixture.img), L"", false));

    // Once the search outlasts a poll, the caller's callback holds it until Close has
    // begun: the route worker still reads the maps that Close is about to free. (A
    // search on this small town may end before the first poll; the peer check runs one
    // on a large town.)
    struct Gate {
        std::atomic<bool> polled{false};
        std::atomic<bool> closing{false};
    } gate;
    // Captures nothing and reaches the gate through the data pointer. It reports the poll first
    // and then waits, and it returns true so that the callback itself does not stop the search.
    auto hold = [](int, int, void* data) {
        Gate& g = *static_cast<Gate*>(data);
        g.polled = true;
        while (!g.closing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    // Starts with a status that the final check does not accept, so an answer that never arrived
    // would fail the test. Status and offered need no atomics, as they are read only after the
    // caller thread is joined.
    RouteStatus status = RouteStatus::OutOfMemory;
    bool offered = false;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        RouteAnswer answer = map.ComputeRoute(from, to, &car, hold, &gate);
        offered = answer.offer != nullptr;
        status = answer.status;
        done = true;
    });
    // Waits about five seconds at most, and ends early when the search has polled or is already
    // finished.
    for (int i = 0; i < 5000 && !gate.polled && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread closer([&] { map.Close(); });
    // Gives Close time to begin while the callback still holds the search.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Must be set before the joins: a callback still waiting on it would never return, and neither
    // join would finish.
    gate.closing = true;
    closer.join();
    caller.join();
    EXPECT_TRUE(map.GetSubImages().empty());
    // Both ends are allowed, because the search may complete with a route or be cancelled by
    // Close.
    EXPECT_TRUE(offered || status == RouteStatus::Cancelled);
}
