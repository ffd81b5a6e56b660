// The IMG readers on maps that mkgmap compiled from the fixtures under tests/data/garmin/.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "garmin/img/GarminMpsMapList.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "support/TestSupport.h"

namespace {

using lvtest::GarminFixture;
using lvtest::kMapUnit;
using SubFileSet = std::map<std::string, std::set<std::string>>; // map name -> types

// A reader together with the maps built from it. Members are destroyed in reverse order, so the
// images go before the reader that made them; keep the reader declared first.
struct Loaded {
    std::unique_ptr<GarminImgFile> file;
    std::vector<std::unique_ptr<GarminSubImage>> images;
};

// The function returns a value, so it can use only EXPECT checks: after a failed one it carries on
// and hands back whatever was loaded.
template <typename Reader> Loaded Load(const std::filesystem::path& path)
{
    Loaded loaded{std::make_unique<Reader>(), {}};
    EXPECT_TRUE(loaded.file->Open(path)) << path << ": " << static_cast<int>(loaded.file->GetError());
    // Maps mkgmap compiled are whole: nothing of them may be reported as damaged.
    EXPECT_TRUE(loaded.file->GetDamage().empty()) << path;
    for (auto f = loaded.file->CreateFactory(); f->HasCurrent(); f->Next()) {
        // A null image is stored as well and reported by the check that follows, so the other
        // helpers, which dereference every image, rely on that check having held.
        loaded.images.push_back(f->CreateSubImage());
        EXPECT_NE(loaded.images.back(), nullptr);
        if (loaded.images.back()) {
            EXPECT_EQ(GetImgDamageWarning(loaded.images.back()->GetDamage()), L"") << path;
        }
    }
    return loaded;
}

SubFileSet SubFilesOf(const Loaded& loaded)
{
    // Images of the same name share one entry. A name gets an entry only once a known sub-file is
    // found for it, so an image without one does not appear in the set.
    SubFileSet set;
    for (const auto& image : loaded.images) {
        for (int t = 0; t < kImgSubFileTypeCount; ++t) {
            if (image->HasSubFile(static_cast<ImgSubFileType>(t)))
                set[image->GetNameText()].insert(GetImgSubFileTypeName(static_cast<ImgSubFileType>(t)));
        }
    }
    return set;
}

// The pointer belongs to the Loaded and is valid only as long as that lives. The first image of
// the name wins, and an unknown name gives null.
const GarminSubImage* Find(const Loaded& loaded, const std::string& name)
{
    for (const auto& image : loaded.images) {
        if (image->GetNameText() == name)
            return image.get();
    }
    return nullptr;
}

// The levels of an option like "0:24,1:22,2:20": level -> bits.
std::map<unsigned, unsigned> ParseLevels(const std::string& option)
{
    std::map<unsigned, unsigned> levels;
    std::istringstream in(option);
    unsigned level, bits;
    char colon, comma;
    // For "0:24,1:22" the first round reads 0, the colon and 24, then takes the comma; the second
    // reads 1 and 22. Reading a comma after the last pair fails and leaves the stream in a failed
    // state, which ends the loop.
    while (in >> level >> colon >> bits) {
        levels[level] = bits;
        in >> comma;
    }
    return levels;
}

// Bounds of the tiles of areas.list (map units): name -> {north, east, south, west}.
std::map<std::string, std::vector<double>> ReadAreas()
{
    std::map<std::string, std::vector<double>> areas;
    std::istringstream in(lvtest::ReadFileBytes(lvtest::DataPath("garmin/areas.list")));
    std::string line;
    while (std::getline(in, line)) {
        long long name, south, west, north, east;
        // Lines that do not give all five numbers, such as remarks, are passed over. The file
        // lists south and west before north and east; the values are stored in the order
        // ExpectBounds indexes. The name goes through a number and back, so it matches a map name
        // only if that has no leading zeros.
        if (std::sscanf(line.c_str(), "%lld: %lld,%lld to %lld,%lld", &name, &south, &west, &north, &east) ==
            5)
            areas[std::to_string(name)] = {north * kMapUnit, east * kMapUnit, south * kMapUnit,
                                           west * kMapUnit};
    }
    return areas;
}

void ExpectBounds(const GarminTre& tre, const std::vector<double>& want)
{
    // The expected values come as north, east, south, west. Each may differ by one map unit, which
    // leaves room for rounding to the grid.
    EXPECT_NEAR(tre.GetNorth(), want[0], kMapUnit);
    EXPECT_NEAR(tre.GetEast(), want[1], kMapUnit);
    EXPECT_NEAR(tre.GetSouth(), want[2], kMapUnit);
    EXPECT_NEAR(tre.GetWest(), want[3], kMapUnit);
}

// The levels of --levels, and one more on top: mkgmap's empty top level.
void ExpectLevels(const GarminTre& tre)
{
    std::map<unsigned, unsigned> want = ParseLevels(lvtest::kFixtureLevels);
    // The map is sorted by level, so its last key is the highest level number, the coarsest one
    // asked for. The list must not be empty.
    unsigned top = want.rbegin()->first;
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        SCOPED_TRACE(level);
        // The count is tested before the bracket access, which would otherwise insert a level with
        // 0 bits.
        if (want.count(level)) {
            ASSERT_TRUE(tre.IsLevelPresent(level));
            EXPECT_EQ(tre.GetLevelBits(level), want[level]);
            EXPECT_GE(tre.GetSubdivisionCount(level), 1u);
        } else if (level == top + 1) {
            ASSERT_TRUE(tre.IsLevelPresent(level));
            // Fewer bits mean a coarser grid. For levels 0 to 2 in the option, level 3 must exist
            // and use fewer bits than level 2.
            EXPECT_LT(tre.GetLevelBits(level), want[top]);
            for (uint32_t i = 0; i < tre.GetSubdivisionCount(level); ++i)
                EXPECT_EQ(tre.GetSubdivision(level, i)[3], 0) << "objects on the empty top level";
        } else {
            EXPECT_FALSE(tre.IsLevelPresent(level));
        }
    }
    // The empty level above does not count as used: although it is present, the first used level
    // is the highest one of the option.
    EXPECT_EQ(tre.GetFirstUsedLevel(), top);
}

// Every subdivision is where the map is.
void ExpectSubdivisionsInside(const GarminTre& tre)
{
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        // Levels may be missing, so the loop skips them instead of stopping at the first gap.
        if (!tre.IsLevelPresent(level))
            continue;
        for (uint32_t i = 0; i < tre.GetSubdivisionCount(level); ++i) {
            double lat, lon, width, height;
            // Only the centre is held against the bounds of the map, with one map unit of slack on
            // each side. The extent of a subdivision is not compared with them.
            ASSERT_TRUE(tre.GetSubdivisionCentre(level, i, lat, lon, width, height)) << level << "/" << i;
            EXPECT_LE(lat, tre.GetNorth() + kMapUnit);
            EXPECT_GE(lat, tre.GetSouth() - kMapUnit);
            EXPECT_LE(lon, tre.GetEast() + kMapUnit);
            EXPECT_GE(lon, tre.GetWest() - kMapUnit);
            EXPECT_GT(width, 0.0);
        }
    }
}

// Both readers build the same maps from the same bytes.
void ExpectReadersAgree(const std::filesystem::path& path)
{
    Loaded whole = Load<GarminImgFileComplete>(path);
    Loaded mapped = Load<GarminImgFileTiled>(path);
    EXPECT_EQ(whole.file->GetDescription(), mapped.file->GetDescription());
    // Equal counts, together with finding each name below, keep the second reader from offering
    // additional maps unnoticed.
    ASSERT_EQ(whole.images.size(), mapped.images.size());
    std::set<std::string> names;
    for (const auto& image : whole.images) {
        const GarminSubImage* other = Find(mapped, image->GetNameText());
        ASSERT_NE(other, nullptr) << image->GetNameText();
        for (int t = 0; t < kImgSubFileTypeCount; ++t) {
            ByteRange a = image->GetSubFile(static_cast<ImgSubFileType>(t));
            ByteRange b = other->GetSubFile(static_cast<ImgSubFileType>(t));
            // Both must have the sub-file or both must lack it. This has to hold before the
            // contents are compared, since only the first range is tested afterwards.
            ASSERT_EQ(static_cast<bool>(a), static_cast<bool>(b)) << image->GetNameText() << " type " << t;
            if (a) {
                // The sizes must agree before memcmp runs, because it reads the first range's
                // length from both.
                ASSERT_EQ(a.size, b.size);
                EXPECT_EQ(std::memcmp(a.data, b.data, a.size), 0);
            }
        }
        const GarminTre* ta = image->GetTre();
        const GarminTre* tb = other->GetTre();
        if (ta && tb) {
            EXPECT_EQ(ta->GetFirstUsedLevel(), tb->GetFirstUsedLevel());
            for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
                EXPECT_EQ(ta->GetSubdivisionCount(level), tb->GetSubdivisionCount(level));
                for (uint32_t i = 0; i < ta->GetSubdivisionCount(level); ++i) {
                    double a[4], b[4];
                    // The results of the two calls are compared, not required to be true: the
                    // readers have to agree on success as well as on the values.
                    ASSERT_EQ(ta->GetSubdivisionBounds(level, i, a[0], a[1], a[2], a[3]),
                              tb->GetSubdivisionBounds(level, i, b[0], b[1], b[2], b[3]));
                    // Exact comparison of doubles is right here, since both sides are computed
                    // from the same bytes.
                    for (int k = 0; k < 4; ++k)
                        EXPECT_EQ(a[k], b[k]);
                }
            }
        }
    }
}

TEST(GarminImgMkgmapTest, PlainMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Plain);
    Loaded map = Load<GarminImgFileComplete>(fixture.img);
    EXPECT_EQ(map.file->GetDescription(), L"Lom plain");
    // The whole set is compared, so an additional map or sub-file fails the test just as a missing
    // one does.
    EXPECT_EQ(SubFilesOf(map), (SubFileSet{{"10000001", {"TRE", "RGN", "LBL"}}}));
    const GarminTre* tre = map.images.at(0)->GetTre();
    ASSERT_NE(tre, nullptr);
    double n, e, s, w;
    // The expected bounds come from the OSM source and not from the compiled map, so they do not
    // depend on the readers under test.
    ASSERT_TRUE(lvtest::ReadOsmBounds(fixture.osm, n, e, s, w));
    ExpectBounds(*tre, {n, e, s, w});
    ExpectLevels(*tre);
    ExpectSubdivisionsInside(*tre);
    ExpectReadersAgree(fixture.img);
    EXPECT_TRUE(IsGarminImgFile(fixture.img, true));
}

TEST(GarminImgMkgmapTest, RoutableMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    // The checks on bounds and levels run on the tiled reader here, while the plain map runs them
    // on the complete one.
    Loaded map = Load<GarminImgFileTiled>(fixture.img);
    EXPECT_EQ(SubFilesOf(map), (SubFileSet{{"10000002", {"TRE", "RGN", "LBL", "NET", "NOD"}}}));
    double n, e, s, w;
    ASSERT_TRUE(lvtest::ReadOsmBounds(fixture.osm, n, e, s, w));
    ExpectBounds(*map.images.at(0)->GetTre(), {n, e, s, w});
    ExpectLevels(*map.images.at(0)->GetTre());
    ExpectReadersAgree(fixture.img);
}

TEST(GarminImgMkgmapTest, MapSetWithSearchIndex)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Indexed);
    Loaded set = Load<GarminImgFileComplete>(fixture.img);
    // gmapsupp.img: the tile, the search index (named after the family) and the product
    // list (with a sort table, a type the readers leave alone, beside the index).
    SubFileSet subFiles = SubFilesOf(set);
    // For a missing name the bracket access gives an empty set, so the comparison fails cleanly.
    EXPECT_EQ(subFiles["10000003"], (std::set<std::string>{"TRE", "RGN", "LBL", "NET", "NOD"}));
    EXPECT_EQ(subFiles["00004711"], std::set<std::string>{"MDR"});
    EXPECT_TRUE(set.file->HasSeveralMaps());
    bool sortTable = false;
    // The sort table must stay visible in the directory under its raw type text, while its decoded
    // type is None.
    for (const ImgSubFileInfo& info : set.file->GetSubFiles())
        sortTable =
            sortTable || (std::string(info.type.data(), 3) == "SRT" && info.Type() == ImgSubFileType::None);
    EXPECT_TRUE(sortTable);

    std::vector<uint32_t> numbers;
    const GarminSubImage* products = nullptr;
    for (const auto& image : set.images) {
        if (image->HasSubFile(ImgSubFileType::Mps))
            products = image.get();
    }
    // The list reader is built on this image, so the test stops here if no image carries a product
    // list.
    ASSERT_NE(products, nullptr);
    ASSERT_TRUE(GarminMpsMapList(products).GetMapNumbers(numbers));
    // The list names the tile alone; the search index has an image of its own but is not counted
    // as a map.
    EXPECT_EQ(numbers, std::vector<uint32_t>{10000003});

    double n, e, s, w;
    ASSERT_TRUE(lvtest::ReadOsmBounds(fixture.osm, n, e, s, w));
    ExpectBounds(*Find(set, "10000003")->GetTre(), {n, e, s, w});
    ExpectReadersAgree(fixture.img);
    // The tile is also checked as a container of its own, apart from the map set it was put into.
    ExpectReadersAgree(fixture.tiles.at(0));
}

TEST(GarminImgMkgmapTest, MapSplitIntoTwoTiles)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::TwoTiles);
    auto areas = ReadAreas();
    // With an empty area list the loop below would check nothing and still pass.
    ASSERT_EQ(areas.size(), 2u);
    Loaded set = Load<GarminImgFileTiled>(fixture.img);
    for (const auto& [name, bounds] : areas) {
        SCOPED_TRACE(name);
        // The area's name is the link between the splitter's list and the compiled tile, so each
        // tile is held against its own bounds and not its neighbour's.
        const GarminSubImage* tile = Find(set, name);
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->GetTre(), nullptr);
        ExpectBounds(*tile->GetTre(), bounds);
        ExpectLevels(*tile->GetTre());
        ExpectSubdivisionsInside(*tile->GetTre());
        for (int t :
             {ToIndex(ImgSubFileType::Rgn), ToIndex(ImgSubFileType::Net), ToIndex(ImgSubFileType::Nod)})
            EXPECT_TRUE(tile->HasSubFile(static_cast<ImgSubFileType>(t)));
    }
    // If no image had a product list, this would stay empty and the comparison after the loop
    // would fail.
    std::vector<uint32_t> numbers;
    for (const auto& image : set.images) {
        if (image->HasSubFile(ImgSubFileType::Mps)) {
            ASSERT_TRUE(GarminMpsMapList(image.get()).GetMapNumbers(numbers));
        }
    }
    // Vectors compare in order, so the numbers must also come out in this sequence.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{10000011, 10000012}));
    ExpectReadersAgree(fixture.img);
    for (const auto& tile : fixture.tiles)
        ExpectReadersAgree(tile);
}

// A map mkgmap wrote, cut inside its header, before its first table entry, inside an entry
// and after its table: each cut is named as damage by both readers, and lvtool fails on it.
TEST(GarminImgMkgmapTest, CutMapsAreNamedAsDamaged)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const std::string whole = lvtest::ReadFileBytes(fixture.img);
    lvtest::TempDir dir;
    const auto cut = dir / "cut.img";
    // The explicit size_t values give the braced list the same element type as whole.size() / 2.
    // The cut at 1535 ends one byte before offset 1536, and the one at 1536 + 300 = 1836 ends 300
    // bytes after it.
    for (size_t size : {size_t{1024}, size_t{1200}, size_t{1535}, size_t{1536 + 300}, whole.size() / 2}) {
        SCOPED_TRACE(size);
        // A cut that is not shorter would leave the map whole, and the damage expected below could
        // not be there.
        ASSERT_LT(size, whole.size());
        lvtest::WriteFileBytes(cut, whole.substr(0, size));
        GarminImgFileComplete complete;
        GarminImgFileTiled tiled;
        for (GarminImgFile* file :
             {static_cast<GarminImgFile*>(&complete), static_cast<GarminImgFile*>(&tiled)}) {
            // Opening must succeed even so: a cut map stays usable as far as it goes, and the loss
            // is told through the damage text rather than through an error.
            ASSERT_TRUE(file->Open(cut));
            EXPECT_FALSE(file->GetDamage().empty());
        }
        std::string out;
        // The path is quoted for the shell and the error stream is discarded, so the damage line
        // looked for below must come from standard output. The exit status has to be 1 although
        // the listing is still printed.
        EXPECT_EQ(lvtest::RunCommand(
                      "'" + lvtest::LvtoolPath() + "' img-ls '" + cut.string() + "' 2>/dev/null", &out),
                  1);
        EXPECT_NE(out.find("damage	"), std::string::npos) << out;
    }
}

} // namespace
