// Map objects and labels of maps that mkgmap compiled from tests/data/garmin/town.osm:
// every object the style gives a type comes back with that type, its name as label and
// its nodes as coordinates, on each level that its resolution reaches, in every label
// form mkgmap writes (6-bit, Latin-1, Unicode, Cyrillic); and the cities, regions,
// countries and postal codes of the label file are those of the source.
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace {

using lvtest::GarminFixture;
using lvtest::kMapUnit;

// ---- the source: nodes, ways and the style's type rules ----

using lvtest::OsmNode;
using lvtest::OsmWay;
using Tags = lvtest::OsmTags;

// One rule of a style file: alternatives of k=v terms (v may be *), a type, a resolution.
struct StyleRule {
    // The outer list is joined by "or", the inner one by "and".
    std::vector<std::vector<std::pair<std::string, std::string>>> alternatives;
    uint32_t type = 0;
    unsigned resolution = 24;

    bool Matches(const Tags& tags) const
    {
        // An alternative holds when each of its terms finds its key with the same value, or with
        // any value for "*". A rule without alternatives matches nothing.
        for (const auto& terms : alternatives) {
            bool all = true;
            for (const auto& [k, v] : terms) {
                auto it = tags.find(k);
                all = all && it != tags.end() && (v == "*" || it->second == v);
            }
            if (all)
                return true;
        }
        return false;
    }
};

// Strips blanks only, not tabs. A string of nothing but blanks has no first position and gives an
// empty string, so b is used only when it is valid.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The rules that give a type: "cond | cond & cond [0xTYPE ... resolution N]".
std::vector<StyleRule> ReadStyle(const std::string& file)
{
    std::vector<StyleRule> rules;
    std::istringstream in(lvtest::ReadFileBytes(lvtest::DataPath("garmin/style/" + file)));
    std::string line;
    // The condition may not contain "#", "[" or "{", so comment lines and rules with an action
    // block before the type do not match and are skipped, as are lines without a resolution. The
    // captures are the condition, the hex digits of the type and the resolution.
    static const std::regex element("^([^#\\[{]+)\\[0x([0-9a-fA-F]+)[^\\]]*resolution (\\d+)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, element))
            continue;
        StyleRule rule;
        rule.type = static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
        rule.resolution = static_cast<unsigned>(std::stoul(m[3]));
        // Splitting at "|" before "&" makes "&" bind tighter: "a=1 | b=2 & c=*" becomes the
        // alternatives {a=1} and {b=2, c=*}.
        std::stringstream alternatives(m[1].str());
        std::string alternative;
        while (std::getline(alternatives, alternative, '|')) {
            std::vector<std::pair<std::string, std::string>> terms;
            std::stringstream parts(alternative);
            std::string term;
            while (std::getline(parts, term, '&')) {
                term = Trim(term);
                // Splits at the first "=", so a value may contain further ones.
                size_t eq = term.find('=');
                terms.emplace_back(term.substr(0, eq), term.substr(eq + 1));
            }
            rule.alternatives.push_back(terms);
        }
        rules.push_back(rule);
    }
    return rules;
}

// The order of the style file decides: the first matching rule wins, even if a later one also
// fits. The result points into the given vector and is valid only as long as that is unchanged;
// null means that the style makes no such object.
const StyleRule* FirstMatch(const std::vector<StyleRule>& rules, const Tags& tags)
{
    for (const StyleRule& r : rules) {
        if (r.Matches(tags))
            return &r;
    }
    return nullptr;
}

// town.osm and the style's rules, read once for every level and label form.
struct TownSource {
    lvtest::OsmSource osm = lvtest::ReadOsmSource(lvtest::DataPath("garmin/town.osm"));
    std::vector<StyleRule> points = ReadStyle("points"), lines = ReadStyle("lines"),
                           polygons = ReadStyle("polygons");
};

const TownSource& Town()
{
    // Built on the first call and kept until the program ends, so the rule pointers that
    // FirstMatch returns from it stay valid.
    static const TownSource town;
    return town;
}

// ---- what the decoders read ----

enum class Kind { Point, Polyline, Polygon };

// The kind belongs to the identity of an object: ExpectObjects compares types only between objects
// of the same kind.
struct Object {
    Kind kind;
    uint32_t type;
    std::wstring label;
    std::vector<GarminLatLon> points;
};

// For failure messages. Coordinates are written longitude first; std::hex remains set after the
// type but changes integers only, so they stay decimal.
std::string Describe(const Object& o)
{
    std::ostringstream s;
    s << (o.kind == Kind::Point      ? "point"
          : o.kind == Kind::Polyline ? "polyline"
                                     : "polygon")
      << " 0x" << std::hex << o.type << " '" << WideToUtf8(o.label) << "'";
    for (const GarminLatLon& p : o.points)
        s << " " << p.longitude << "," << p.latitude;
    return s.str();
}

// Decode returns the number of points the object has, even if the buffer is smaller. Nine points
// give n = 9, a larger buffer and a second call; three points take one call, and the last resize
// drops the unused fourth slot.
template <typename Cursor> std::vector<GarminLatLon> Points(const Cursor& c, GarminLabel& label)
{
    std::vector<GarminLatLon> points(4);
    uint32_t n = c.Decode(points.data(), 4, &label);
    if (n > 4) {
        points.resize(n);
        n = c.Decode(points.data(), n, &label);
    }
    points.resize(n);
    return points;
}

// Collects the level subdivision by subdivision, within each the points, then the lines, then the
// areas. An object that fails to decode as a point is reported but still listed, so it also shows
// up in the comparison.
std::vector<Object> ReadObjects(const GarminSubImage& image, unsigned level)
{
    std::vector<Object> objects;
    for (uint32_t i = 0; i < image.GetSubdivisionCount(level); ++i) {
        GarminLabel label;
        GarminPointIterator points;
        for (points.Begin(&image, level, i); !points.AtEnd(); points.Next()) {
            GarminLatLon at;
            EXPECT_TRUE(points.Current().Decode(at, &label));
            objects.push_back({Kind::Point, points.Current().GetType(), label.text, {at}});
        }
        GarminPolylineIterator lines;
        for (lines.Begin(&image, level, i); !lines.AtEnd(); lines.Next()) {
            // The points must be decoded in a statement of their own. Inside the braces below,
            // label.text would be copied before the call that fills it, and the line would get the
            // label of the object before it.
            auto p = Points(lines.Current(), label);
            objects.push_back({Kind::Polyline, lines.Current().GetType(), label.text, p});
        }
        GarminPolygonIterator areas;
        for (areas.Begin(&image, level, i); !areas.AtEnd(); areas.Next()) {
            auto p = Points(areas.Current(), label);
            objects.push_back({Kind::Polygon, areas.Current().GetType(), label.text, p});
        }
    }
    return objects;
}

using Map = lvtest::GarminFixtureMap;

Map Open(const lvtest::GarminFixtureFiles& fixture)
{
    return lvtest::OpenGarminFixtureMap(fixture.tiles.at(0));
}

// ---- the comparison ----

// Which names a label form keeps as they are (others mkgmap spells in letters it has).
enum class Letters { Ascii, Latin1, Cyrillic, All };

bool Keeps(Letters letters, const std::wstring& name)
{
    for (wchar_t c : name) {
        // ASCII passes in every form, Latin-1 adds characters up to 0xFF, Cyrillic those from
        // 0x400 to 0x4FF. An é (0xE9) is thus kept by Latin1 and All but not by Ascii or Cyrillic.
        // An empty name is always kept, so an object without a name must come back without a
        // label.
        bool ok = c < 0x80 || letters == Letters::All || (letters == Letters::Latin1 && c <= 0xFF) ||
                  (letters == Letters::Cyrillic && c >= 0x400 && c <= 0x4FF);
        if (!ok)
            return false;
    }
    return true;
}

// Each decoded point is a node of the source, in the source's order; lines keep their end
// points; at least two points (three for areas) remain.
bool SameShape(const std::vector<GarminLatLon>& decoded, const std::vector<GarminLatLon>& source, Kind kind,
               double tolerance)
{
    // The tolerance applies to each axis on its own, in degrees.
    auto near = [tolerance](const GarminLatLon& a, const GarminLatLon& b) {
        return std::abs(a.latitude - b.latitude) <= tolerance &&
               std::abs(a.longitude - b.longitude) <= tolerance;
    };
    if (decoded.size() < (kind == Kind::Polygon ? 3u : kind == Kind::Polyline ? 2u : 1u))
        return false;
    // Both lists are walked forward once, and source nodes without a decoded point are passed
    // over. For a source A B C D, decoded A C D matches at 0, 2 and 3, while A D C fails because
    // nothing after D is near C. The position stays on a match, so neighbouring decoded points may
    // both match one node.
    size_t at = 0;
    for (const GarminLatLon& p : decoded) {
        while (at < source.size() && !near(p, source[at]))
            ++at;
        if (at == source.size())
            return false;
    }
    // Both lists have elements here: the decoded one passed the minimum above, and its points
    // found matches in the source.
    if (kind == Kind::Polyline)
        return near(decoded.front(), source.front()) && near(decoded.back(), source.back());
    return true;
}

// What the source says should be decoded. Without checkLabel the label only has to be non-empty;
// "what" names the node or way in failure messages.
struct Expected {
    Kind kind;
    uint32_t type;
    std::wstring label;
    bool checkLabel;
    std::vector<GarminLatLon> points;
    std::string what;
};

// The objects the style makes of the source that reach a level of `bits` bits.
std::vector<Expected> ExpectedObjects(unsigned bits, Letters letters)
{
    const TownSource& town = Town();
    const lvtest::OsmSource& osm = town.osm;
    std::vector<Expected> out;
    auto add = [&](Kind kind, const StyleRule* rule, const Tags& tags, std::vector<GarminLatLon> at,
                   std::string what) {
        // No rule means the style drops the element. A rule of resolution 22 is expected on a
        // level of 22 or 24 bits, not on one of 20.
        if (!rule || rule->resolution > bits)
            return;
        Expected e{kind, rule->type, L"", true, std::move(at), std::move(what)};
        if (tags.count("name"))
            e.label = Utf8ToWide(tags.at("name"));
        // Comes after the name so that a motorway's number replaces it: one with both tags is
        // expected under its ref alone.
        if (kind == Kind::Polyline && tags.count("ref") && tags.count("highway") &&
            tags.at("highway") == "motorway")
            e.label = L"\x04" + Utf8ToWide(tags.at("ref")); // the style's box shield
        // Decided on the final label, since for a motorway that is the ref and not the name.
        e.checkLabel = Keeps(letters, e.label);
        out.push_back(std::move(e));
    };
    for (const auto& [id, n] : osm.nodes)
        add(Kind::Point, FirstMatch(town.points, n.tags), n.tags, {{n.lat, n.lon}},
            "node " + std::to_string(id));
    for (const OsmWay& w : osm.ways) {
        const long id = w.id;
        std::vector<GarminLatLon> at;
        // A way that names a node absent from the source makes at() throw, so a broken test file
        // does not pass as a shorter line.
        for (long ref : w.nodes)
            at.push_back({osm.nodes.at(ref).lat, osm.nodes.at(ref).lon});
        // Closed is judged by node numbers, not by coordinates, and needs at least three entries.
        bool closed = w.nodes.size() > 2 && w.nodes.front() == w.nodes.back();
        // A closed way is tried as an area first and falls back to the line rules, so a circular
        // road without a matching polygon rule is still expected as a polyline. Each way yields at
        // most one object.
        const StyleRule* area = closed ? FirstMatch(town.polygons, w.tags) : nullptr;
        if (area)
            add(Kind::Polygon, area, w.tags, at, "way " + std::to_string(id));
        else
            add(Kind::Polyline, FirstMatch(town.lines, w.tags), w.tags, at, "way " + std::to_string(id));
    }
    return out;
}

constexpr uint32_t kBackground = 0x4b; // the area mkgmap lays under the whole map

// Matches the decoded objects of a level one to one with those the source makes.
void ExpectObjects(const GarminSubImage& image, unsigned level, Letters letters)
{
    SCOPED_TRACE(testing::Message() << "level " << level);
    const unsigned bits = image.GetTre()->GetLevelBits(level);
    // Coordinates are rounded to the grid of the level, so the allowed distance grows as the level
    // gets coarser.
    const double tolerance = lvtest::LevelUnit(bits);
    std::vector<Object> decoded = ReadObjects(image, level);
    // Marks decoded objects already taken. Two equal objects in the source therefore need two
    // decoded ones, and whatever stays unmarked at the end is surplus.
    std::vector<bool> used(decoded.size(), false);
    for (const Expected& e : ExpectedObjects(bits, letters)) {
        SCOPED_TRACE(e.what);
        bool found = false;
        for (size_t i = 0; i < decoded.size() && !found; ++i) {
            const Object& o = decoded[i];
            // Without an exact label to compare, an empty one still counts as a mismatch: mkgmap
            // may respell a name but not lose it.
            if (used[i] || o.kind != e.kind || o.type != e.type || (e.checkLabel && o.label != e.label) ||
                (!e.checkLabel && o.label.empty()) || !SameShape(o.points, e.points, e.kind, tolerance))
                continue;
            used[i] = found = true;
        }
        // EXPECT rather than ASSERT, so that one run lists all missing objects of the level.
        EXPECT_TRUE(found) << "no decoded object for it: type 0x" << std::hex << e.type << " '"
                           << WideToUtf8(e.label) << "'";
    }
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (!used[i] && !(decoded[i].kind == Kind::Polygon && decoded[i].type == kBackground))
            ADD_FAILURE() << "decoded but not in the source: " << Describe(decoded[i]);
    }
}

void ExpectObjectsOnEveryLevel(GarminFixture which, Letters letters, uint8_t encoding, uint16_t codePage)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, which);
    Map map = Open(fixture);
    // The lines below dereference the image. A failed ASSERT leaves only this function, not the
    // test that called it.
    ASSERT_NE(map.image, nullptr);
    GarminLbl lbl(map.image.get());
    EXPECT_EQ(lbl.GetEncoding(), encoding);
    EXPECT_EQ(lbl.GetCodePage(), codePage);
    const GarminTre& tre = *map.image->GetTre();
    // Level 0 is the most detailed and the first used level the coarsest one with objects, hence
    // the inclusive end: if it is 2, levels 0, 1 and 2 are compared and 3 must be empty.
    for (unsigned level = 0; level < tre.GetFirstUsedLevel() + 1u; ++level)
        ExpectObjects(*map.image, level, letters);
    // The empty top level holds nothing.
    EXPECT_TRUE(ReadObjects(*map.image, tre.GetFirstUsedLevel() + 1u).empty());
}

TEST(GarminObjectsMkgmapTest, SixBitLabels)
{
    // Names with letters beyond ASCII are checked only for having some label here, as Keeps
    // rejects them for this form.
    ExpectObjectsOnEveryLevel(GarminFixture::Plain, Letters::Ascii, 6, 0);
}

TEST(GarminObjectsMkgmapTest, Latin1Labels)
{
    ExpectObjectsOnEveryLevel(GarminFixture::Latin1, Letters::Latin1, 9, 1252);
}

TEST(GarminObjectsMkgmapTest, UnicodeLabels)
{
    // The one form in which every name is compared exactly.
    ExpectObjectsOnEveryLevel(GarminFixture::Unicode, Letters::All, 10, 65001);
}

TEST(GarminObjectsMkgmapTest, CyrillicLabels)
{
    ExpectObjectsOnEveryLevel(GarminFixture::Cyrillic, Letters::Cyrillic, 9, 1251);
}

// Roads name themselves through their NET records, points of interest through POI records.
TEST(GarminObjectsMkgmapTest, RoutableMapLabelsThroughRoadAndPoiRecords)
{
    ExpectObjectsOnEveryLevel(GarminFixture::Routable, Letters::Ascii, 6, 0);
    // The fixture opened by the helper is local to it, so the test fetches its own to look at the
    // label references.
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    Map map = Open(fixture);
    std::set<int> kinds;
    GarminPolylineIterator lines;
    for (lines.Begin(map.image.get(), 0, 0); !lines.AtEnd(); lines.Next()) {
        uint32_t offset;
        // The kind is compared below even when the line has no label; -1 keeps such a line from
        // passing as a road by a leftover value.
        int kind = -1;
        if (lines.Current().GetLabelRef(offset, kind))
            kinds.insert(kind);
        // Holds in both directions: every road takes its label from a road record, and no other
        // line does.
        EXPECT_EQ(lines.Current().IsRoad(), kind == kGarminLabelRoad);
    }
    GarminPointIterator points;
    for (points.Begin(map.image.get(), 0, 0); !points.AtEnd(); points.Next()) {
        uint32_t offset;
        int kind;
        if (points.Current().GetLabelRef(offset, kind))
            kinds.insert(kind);
    }
    // All three kinds must occur in the first subdivision of level 0, so the label comparison
    // above cannot have passed without using road and POI records.
    EXPECT_EQ(kinds, (std::set<int>{kGarminLabelText, kGarminLabelPoi, kGarminLabelRoad}));
}

// ---- cities, regions, countries, postal codes ----

struct Place {
    std::wstring name, region, country;
    GarminLatLon at;
};

std::vector<Place> Cities(const GarminLbl& lbl)
{
    std::vector<Place> cities;
    // Record numbers start at 1 and run up to and including the count.
    for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kCities); ++n) {
        Place p;
        // A city that cannot be read is reported but still appended, so the later ones keep their
        // index.
        EXPECT_TRUE(lbl.GetCity(p.name, p.region, p.country, n, &p.at)) << "city " << n;
        cities.push_back(p);
    }
    return cities;
}

void ExpectTownCities(const std::vector<Place>& cities, const std::wstring& region,
                      const std::wstring& country)
{
    const lvtest::OsmSource& osm = Town().osm;
    const OsmNode& lomdorf = osm.nodes.at(901);
    const OsmNode& unterlom = osm.nodes.at(902);
    // Must be an ASSERT, as the lines below index both elements.
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0].name, L"Lomdorf");
    EXPECT_EQ(cities[1].name, L"Unterlom");
    for (const Place& p : cities) {
        EXPECT_EQ(p.region, region);
        EXPECT_EQ(p.country, country);
    }
    // The cities are indexed points of the map: their positions are those of the nodes.
    EXPECT_NEAR(cities[0].at.latitude, lomdorf.lat, kMapUnit);
    EXPECT_NEAR(cities[0].at.longitude, lomdorf.lon, kMapUnit);
    EXPECT_NEAR(cities[1].at.latitude, unterlom.lat, kMapUnit);
    EXPECT_NEAR(cities[1].at.longitude, unterlom.lon, kMapUnit);
}

TEST(GarminObjectsMkgmapTest, CitiesCountriesAndPostalCodes)
{
    LV_REQUIRE_GARMIN_FIXTURE(plain, GarminFixture::Plain);
    Map map = Open(plain);
    GarminLbl lbl(map.image.get());
    // mkgmap's default country: its name and abbreviation, with a blank between them in
    // 6-bit labels, which have no separator.
    ExpectTownCities(Cities(lbl), L"", L"Country Abc");
    std::vector<std::wstring> zips;
    std::wstring text;
    for (uint32_t n = 1; n <= lbl.GetRecordCount(GarminLbl::kZips); ++n) {
        EXPECT_TRUE(lbl.GetZip(text, n));
        zips.push_back(text);
    }
    EXPECT_EQ(zips, (std::vector<std::wstring>{L"8471", L"8472"}));

    LV_REQUIRE_GARMIN_FIXTURE(latin1, GarminFixture::Latin1);
    Map latinMap = Open(latin1);
    // The temporary reader lives until the end of this statement; the places hold their own
    // strings, so they outlast it.
    std::vector<Place> cities = Cities(GarminLbl(latinMap.image.get()));
    // The literal is split because a hex escape takes in all hex digits that follow, and A, b and
    // c are such digits.
    ExpectTownCities(cities, L"",
                     L"Country\x1D"
                     L"Abc");
    std::wstring before, after;
    // The part after the separator comes first in the argument list, the part before it second.
    ASSERT_TRUE(SplitLabelAtSeparator(cities[0].country, &after, &before));
    EXPECT_EQ(before, L"Country");
    EXPECT_EQ(after, L"Abc");
}

TEST(GarminObjectsMkgmapTest, CitiesInRegions)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Indexed);
    Map map = Open(fixture);
    GarminLbl lbl(map.image.get());
    // The region and the country come from the options of this fixture and differ from the default
    // country of the others.
    ExpectTownCities(Cities(lbl), L"Lomtal", L"Testland Tl");
    // The count is asserted first so that record 1 read below is known to be the only one.
    ASSERT_EQ(lbl.GetRecordCount(GarminLbl::kRegions), 1u);
    std::wstring region, country;
    ASSERT_TRUE(lbl.GetRegion(region, country, 1));
    EXPECT_EQ(region, L"Lomtal");
}

// A map of one level: its cities point at subdivisions of that level, the first used one.
TEST(GarminObjectsMkgmapTest, CitiesOfAOneLevelMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::OneLevel);
    Map map = Open(fixture);
    ASSERT_NE(map.image, nullptr);
    EXPECT_EQ(map.image->GetTre()->GetFirstUsedLevel(), 0);
    ExpectTownCities(Cities(GarminLbl(map.image.get())), L"", L"Country Abc");
    ExpectObjects(*map.image, 0, Letters::Ascii);
}

} // namespace
