// Garmin maps compiled by mkgmap from the hand-written fixtures under tests/data/garmin/
// (town.osm, twotiles.osm with areas.list, and the style folder that fixes every road
// class and speed and labels objects with their names). Each map is compiled once for its inputs and options
// and kept in the build tree, so every test process afterwards reads the same files; a change of an input
// compiles it again. mkgmap writes time stamps: compare decoded content, not bytes.
//
// Another test binary can use this helper by adding a *TestUtil.cpp that includes
// "garmin/img/MkgmapFixtureTestUtil.cpp".
#pragma once

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminSubImage.h"

namespace lvtest {

enum class GarminFixture {
    Plain,        // town.osm, map 10000001
    Routable,     // town.osm with --route, map 10000002
    Indexed,      // town.osm with --route --index --gmapsupp --tdbfile, map 10000003
    TwoTiles,     // twotiles.osm split by mkgmap-splitter into 10000011 and 10000012, --route --gmapsupp
    Latin1,       // town.osm with --latin1 (8-bit labels, code page 1252), map 10000004
    Unicode,      // town.osm with --unicode (8-bit labels in UTF-8, code page 65001), map 10000005
    Cyrillic,     // town.osm with --code-page=1251, map 10000006
    OneLevel,     // town.osm with --levels=0:24 only (kOneLevelFixtureLevels), map 10000007
    HouseNumbers, // town.osm with --route --housenumbers, map 10000008 (number nodes add road points)
};

// The --levels option every fixture but OneLevel is compiled with; mkgmap adds an empty
// top level (3) above them.
inline constexpr const char* kFixtureLevels = "0:24,1:22,2:20";
inline constexpr const char* kOneLevelFixtureLevels = "0:24";

// Degrees per map unit (360 / 2^24): the finest step of a position in a map.
inline constexpr double kMapUnit = 360.0 / 16777216.0;
// Degrees per unit of a level of `bits` bits: how far its positions may lie from the source.
inline double LevelUnit(unsigned bits)
{
    return std::ldexp(kMapUnit, 24 - static_cast<int>(bits));
}

struct GarminFixtureFiles {
    std::filesystem::path dir;                // mkgmap's output folder
    std::filesystem::path img;                // the map container (gmapsupp.img where made)
    std::vector<std::filesystem::path> tiles; // the tile containers, by map name
    std::filesystem::path osm;                // the source
    std::string error;                        // set when the map could not be made
};

// Compiles on first use (or finds the earlier result); error is set on failure.
const GarminFixtureFiles& GetGarminFixture(GarminFixture which);
// The tools a fixture needs.
std::vector<std::string> GarminFixtureTools(GarminFixture which);

// Those of `which` whose tools are installed, compiled: the seeds that tests add to their
// hand-made maps when mkgmap is there. A fixture that fails to compile fails the test and
// is left out.
std::vector<const GarminFixtureFiles*> InstalledGarminFixtures(std::initializer_list<GarminFixture> which);

// A container read whole, with its first map; a container that cannot be opened fails the
// test and leaves `image` null.
struct GarminFixtureMap {
    std::unique_ptr<GarminImgFileComplete> file;
    std::unique_ptr<GarminSubImage> image;
};
GarminFixtureMap OpenGarminFixtureMap(const std::filesystem::path& img);

} // namespace lvtest

// In a test: skips when mkgmap (or the splitter) is missing, fails when compiling failed,
// and otherwise declares `const GarminFixtureFiles& var`.
#define LV_REQUIRE_GARMIN_FIXTURE(var, which)                                                                \
    for (const std::string& lvTool_ : ::lvtest::GarminFixtureTools(which))                                   \
        LV_REQUIRE_TOOL(lvTool_);                                                                            \
    const ::lvtest::GarminFixtureFiles& var = ::lvtest::GetGarminFixture(which);                             \
    ASSERT_TRUE(var.error.empty()) << var.error
