// The road graph and road records of maps that mkgmap compiled from
// tests/data/garmin/town.osm and twotiles.osm: every edge runs between two nodes of one way
// of the source, as long as the way between them (Vincenty, within 0.5 %), with the road
// class, speed, access and one-way direction that the style gives the way; every stretch
// of road between junctions has an edge each way; the turn restriction of the source is
// on the edge it forbids; house numbers lie on the side of the road the source has them,
// odd on one side and even on the other; and the two tiles share their boundary node.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace {

using lvtest::GarminFixture;
using lvtest::kMapUnit;

// ---- the source ----

using lvtest::OsmNode;
using lvtest::OsmWay;

struct Osm : lvtest::OsmSource {
    std::vector<OsmNode> addresses; // nodes and the centres of ways with a house number
};

// The highways of the source (other ways dropped) and its addresses.
Osm ReadOsm(const std::filesystem::path& path)
{
    // The assignment through the base class fills the nodes, ways and text and leaves addresses
    // empty for the loops below.
    Osm osm;
    static_cast<lvtest::OsmSource&>(osm) = lvtest::ReadOsmSource(path);
    // This loop has to run before the erase below: a building with a house number has no highway
    // tag and would be gone by then.
    for (const OsmWay& w : osm.ways) {
        if (!w.tags.count("addr:housenumber"))
            continue;
        OsmNode centre{0, 0, w.tags};
        for (long id : w.nodes) {
            // Averages the nodes, each with the weight 1/size. A closed way names its first node
            // twice, so that corner counts double; the result serves to find the side of the road,
            // not an exact position.
            centre.lat += osm.nodes.at(id).lat / static_cast<double>(w.nodes.size());
            centre.lon += osm.nodes.at(id).lon / static_cast<double>(w.nodes.size());
        }
        osm.addresses.push_back(centre);
    }
    std::erase_if(osm.ways, [](const OsmWay& w) { return !w.tags.count("highway"); });
    for (const auto& [id, n] : osm.nodes) {
        if (n.tags.count("addr:housenumber"))
            osm.addresses.push_back(n);
    }
    return osm;
}

// What tests/data/garmin/style/lines gives each highway.
struct StyleRoad {
    const char* highway;
    unsigned roadClass, speed;
    bool oneWay, noCars, noBicycles;
};
// The expected values for EdgesFollowTheWaysOfTheSource. A change of road class, speed or access
// in the style has to be repeated here, and a new highway value in the source needs a row.
const StyleRoad kStyle[] = {
    {"motorway", 4, 7, true, false, false},  {"trunk", 4, 6, false, false, false},
    {"primary", 3, 5, false, false, false},  {"secondary", 2, 4, false, false, false},
    {"tertiary", 1, 3, false, false, false}, {"residential", 0, 2, false, false, false},
    {"service", 0, 1, false, false, false},  {"track", 0, 1, false, false, false},
    {"cycleway", 0, 1, false, true, false},  {"footway", 0, 0, false, true, true},
};

// ReadOsm keeps ways with a highway tag alone, so the lookup of that tag succeeds. A value without
// a row records a test failure and yields the first row, which keeps the returned reference valid.
const StyleRoad& StyleOf(const OsmWay& way)
{
    for (const StyleRoad& s : kStyle) {
        if (way.tags.at("highway") == s.highway)
            return s;
    }
    ADD_FAILURE() << "no style for way " << way.id;
    return kStyle[0];
}

// Adds up the segments between two positions in the way's node list, in either direction: from 4
// to 2 takes the segments 2-3 and 3-4, the same as from 2 to 4. Equal positions give 0.
double WayLength(const Osm& osm, const OsmWay& way, size_t from, size_t to)
{
    double length = 0;
    for (size_t i = std::min(from, to); i < std::max(from, to); ++i) {
        const OsmNode& a = osm.nodes.at(way.nodes[i]);
        const OsmNode& b = osm.nodes.at(way.nodes[i + 1]);
        length += GeoDistance(a.lon, a.lat, b.lon, b.lat, 0);
    }
    return length;
}

// ---- the compiled map ----

struct Graph : lvtest::GarminFixtureMap {
    // Works on the image held by the base class, so LoadGraph opens the map before it calls Init,
    // and the image has to live as long as the decoder is used.
    GarminNodDecoder decoder;
    std::set<RoutingNodeRef> nodes;
    // The edges of all visited nodes, in the order of the walk. A road between two junctions
    // appears twice, once from each end.
    std::vector<RoutingEdge> edges;
    std::map<RoutingNodeRef, long> osmNode; // the source node at each graph node
    std::set<long> sourceNodes;             // the source nodes that are graph nodes
};

// The road records that the polylines of level 0 name.
std::set<const uint8_t*> RoadRecords(const GarminSubImage& image)
{
    // A set, because several polylines may name the same road. The pointers lead into the image's
    // own NET bytes, so they can be compared with those of GarminNetIndex and are valid while the
    // image lives.
    std::set<const uint8_t*> records;
    for (uint32_t i = 0; i < image.GetSubdivisionCount(0); ++i) {
        GarminPolylineIterator lines;
        for (lines.Begin(&image, 0, i, true); !lines.AtEnd(); lines.Next()) {
            if (const uint8_t* record = GarminNet::GetRoadRecord(lines.Current()))
                records.insert(record);
        }
    }
    return records;
}

// Every node reached from the roads' first nodes and the boundary nodes, with its edges;
// each at a node of the source unless a splitter may have made it.
void LoadGraph(const std::filesystem::path& img, const Osm& osm, Graph& g, bool allFromSource = true)
{
    // The ASSERT macros return from this function alone, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a half-filled graph.
    static_cast<lvtest::GarminFixtureMap&>(g) = lvtest::OpenGarminFixtureMap(img);
    ASSERT_TRUE(g.image);
    ASSERT_TRUE(g.decoder.Init(g.image.get()));
    std::vector<RoutingNodeRef> pending;
    for (const uint8_t* record : RoadRecords(*g.image)) {
        GarminNetRoad road;
        ASSERT_TRUE(road.Parse(g.image.get(), record));
        pending.push_back(road.GetFirstNode(g.decoder));
        ASSERT_TRUE(g.decoder.Contains(pending.back()));
    }
    for (uint32_t i = 0; i < g.decoder.GetBoundaryCount(); ++i) {
        RoutingNodeRef node;
        double lat, lon;
        ASSERT_TRUE(g.decoder.GetBoundaryNode(i, &node, lat, lon));
        pending.push_back(node);
    }
    RoutingEdge edges[GarminNodDecoder::kEdgeArraySize];
    // Visits the nodes with a work list. A node may be queued once per edge that leads to it, but
    // insert reports it as new a single time, so its edges are collected once and cycles end.
    while (!pending.empty()) {
        RoutingNodeRef node = pending.back();
        pending.pop_back();
        if (!g.nodes.insert(node).second)
            continue;
        // DecodeNode can report more edges than fit the array. The assertion makes sure that none
        // was dropped, since a missing edge would show up later as a missing stretch of road.
        unsigned n = g.decoder.DecodeNode(node, edges, std::size(edges));
        ASSERT_LE(n, std::size(edges));
        for (unsigned k = 0; k < n; ++k) {
            ASSERT_TRUE(g.decoder.Contains(edges[k].target));
            g.edges.push_back(edges[k]);
            pending.push_back(edges[k].target);
        }
    }
    // Ties graph nodes to the source by position, since the compiled map holds no source ids. Both
    // axes may differ by one map unit for rounding: a source node at unit 1000 matches a graph
    // node at 999 to 1001. If several match, the last id in the map's order stays.
    for (RoutingNodeRef node : g.nodes) {
        int32_t lat, lon;
        ASSERT_TRUE(g.decoder.GetNodePositionUnits(node, lat, lon));
        for (const auto& [id, n] : osm.nodes) {
            if (std::abs(std::lround(n.lat / kMapUnit) - lat) <= 1 &&
                std::abs(std::lround(n.lon / kMapUnit) - lon) <= 1)
                g.osmNode[node] = id;
        }
        // With allFromSource false an unmatched node is left out of osmNode, so tests that look up
        // nodes there with at() need the default true.
        if (allFromSource) {
            ASSERT_TRUE(g.osmNode.count(node)) << "graph node at " << lat * kMapUnit << "," << lon * kMapUnit;
        }
    }
    // Filled after the matching is complete, because FindStretch relies on it to tell junctions
    // from nodes that merely shape a way.
    for (const auto& [ref, id] : g.osmNode)
        g.sourceNodes.insert(id);
}

// The way an edge runs on: the one holding both its ends, with no other graph node between.
struct Stretch {
    // Null when no way fits. Otherwise it points into osm.ways, so that vector must stay unchanged
    // while the stretch is in use.
    const OsmWay* way = nullptr;
    // Positions in the way's node list, not node ids. When from is greater than to, the edge runs
    // against the direction of the way.
    size_t from = 0, to = 0;
};

// Tries every pair of positions, because a closed way holds its end node twice. For a way 1, 2, 3
// with graph nodes 1 and 3, the edge 3 to 1 gives from 2 and to 0. If several ways fit, the first
// in source order is taken.
Stretch FindStretch(const Osm& osm, const Graph& g, long a, long b)
{
    for (const OsmWay& way : osm.ways) {
        for (size_t i = 0; i < way.nodes.size(); ++i) {
            for (size_t j = 0; j < way.nodes.size(); ++j) {
                if (way.nodes[i] != a || way.nodes[j] != b || i == j)
                    continue;
                // A graph node between the two ends means that the edge would have stopped there,
                // so this pair of positions is not the edge's own stretch.
                bool inner = false;
                for (size_t k = std::min(i, j) + 1; k < std::max(i, j); ++k)
                    inner |= g.sourceNodes.count(way.nodes[k]) != 0;
                if (!inner)
                    return Stretch{&way, i, j};
            }
        }
    }
    return Stretch{};
}

// Takes the offset of a road record, the value an edge carries in roadRef, and not a label offset;
// the label type kGarminLabelRoad tells GetLabel so. The house number test looks up label offsets
// with kGarminLabelText instead.
std::string RoadLabel(const Graph& g, uint32_t roadRef)
{
    GarminLabel label;
    GarminLbl(g.image.get()).GetLabel(label, roadRef, kGarminLabelRoad);
    return WideToUtf8(label.text);
}

// The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there and pass as less
// than 0x80. An empty string counts as ASCII, so the label of a way without a name is compared as
// well.
bool IsAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(GarminGraphMkgmapTest, EdgesFollowTheWaysOfTheSource)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const Osm osm = ReadOsm(fixture.osm);
    Graph g;
    ASSERT_NO_FATAL_FAILURE(LoadGraph(fixture.img, osm, g));
    // Guards against an almost empty graph, with which the loop over the edges would pass without
    // having checked much.
    ASSERT_GT(g.edges.size(), 40u);
    std::set<std::pair<long, long>> stretches;
    for (const RoutingEdge& e : g.edges) {
        // Both lookups succeed because LoadGraph has matched each visited node to the source and
        // has visited the target of each edge.
        const long a = g.osmNode.at(e.source), b = g.osmNode.at(e.target);
        SCOPED_TRACE(testing::Message() << "edge " << a << " -> " << b);
        const Stretch s = FindStretch(osm, g, a, b);
        ASSERT_TRUE(s.way) << "no way of the source runs from " << a << " to " << b;
        stretches.insert({a, b});
        const double metres = WayLength(osm, *s.way, s.from, s.to);
        // The tolerance grows with the stretch: 200 metres allow a difference of 1 metre.
        EXPECT_NEAR(e.length.Metres(), metres, 0.005 * metres);

        const StyleRoad& style = StyleOf(*s.way);
        EXPECT_EQ(e.RoadClass(), style.roadClass);
        EXPECT_EQ(e.SpeedClass(), style.speed);
        // One-way comes either from the highway type, as for a motorway, or from the way's own
        // tag. The graph still holds the edge against the traffic, and IsAgainstOneWay marks it.
        const bool oneWay =
            style.oneWay || (s.way->tags.count("oneway") && s.way->tags.at("oneway") == "yes");
        // The mere presence of an access tag counts as closed, whatever its value. It bars
        // pedestrians too, which no row of the style table does.
        const bool closed = s.way->tags.count("access") != 0;
        EXPECT_EQ(e.IsOneWay(), oneWay);
        EXPECT_EQ(e.HasDirectionBit(), s.from < s.to); // along the way's direction
        EXPECT_EQ(e.IsAgainstOneWay(), oneWay && s.from > s.to);
        EXPECT_EQ(e.BarsCars(), style.noCars || closed);
        EXPECT_EQ(e.BarsBicycles(), style.noBicycles || closed);
        EXPECT_EQ(e.BarsPedestrians(), closed);
        EXPECT_FALSE(e.IsToll());

        const std::string name = s.way->tags.count("name") ? s.way->tags.at("name") : "";
        // For a one-way class with a ref, the last two characters of the label are compared, so
        // such a ref has to be two characters long. Otherwise the name is compared, provided that
        // it is plain ASCII.
        const std::string label = RoadLabel(g, e.roadRef);
        if (style.oneWay && s.way->tags.count("ref")) {
            EXPECT_EQ(label.substr(label.size() - 2), s.way->tags.at("ref")); // after the shield code
        } else if (IsAscii(name)) {
            EXPECT_EQ(label, name);
        }
    }
    // Every stretch of road between junctions, each way.
    for (const OsmWay& way : osm.ways) {
        // The loop above shows that each edge belongs to a way; this one shows that no edge is
        // missing. Minus one stands for no junction met yet. A way 1, 2, 3, 4 with graph nodes 1,
        // 3 and 4 requires 1-3 and 3-4, both ways.
        long last = -1;
        for (long id : way.nodes) {
            if (!g.sourceNodes.count(id))
                continue;
            if (last >= 0) {
                EXPECT_TRUE(stretches.count({last, id})) << "way " << way.id << ": " << last << " -> " << id;
                EXPECT_TRUE(stretches.count({id, last})) << "way " << way.id << ": " << id << " -> " << last;
            }
            last = id;
        }
    }
}

TEST(GarminGraphMkgmapTest, TurnRestrictionOfTheSource)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const Osm osm = ReadOsm(fixture.osm);
    // Matches the raw text, so the three members must follow each other directly in the order
    // from, via, to with single-quoted attributes. The first relation of that form is used.
    static const std::regex relation(
        "<member type='way' ref='(\\d+)' role='from'/><member type='node' ref='(\\d+)' role='via'/>"
        "<member type='way' ref='(\\d+)' role='to'/>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(osm.text, m, relation));
    ASSERT_NE(osm.text.find("<tag k='except' v='bicycle'/>"), std::string::npos);
    const long fromWay = std::stol(m[1]), via = std::stol(m[2]), toWay = std::stol(m[3]);
    // Returns a copy of the way. The id has to belong to a highway, since ReadOsm has dropped the
    // other ways.
    auto way = [&osm](long id) {
        return *std::find_if(osm.ways.begin(), osm.ways.end(), [id](const OsmWay& w) { return w.id == id; });
    };
    // The from way ends at the via node, the to way starts there.
    const OsmWay from = way(fromWay), to = way(toWay);
    // The expectations below depend on this layout: the restricted edge leaves the via node for
    // the second node of the to way, and the forbidden approach comes from the first node of the
    // from way.
    ASSERT_EQ(from.nodes.back(), via);
    ASSERT_EQ(to.nodes.front(), via);

    Graph g;
    ASSERT_NO_FATAL_FAILURE(LoadGraph(fixture.img, osm, g));
    int restricted = 0;
    for (const RoutingEdge& e : g.edges) {
        if (e.restrictionCount == 0)
            continue;
        // Counted so that the test also fails when no edge carries the restriction, or when it
        // appears on more than one.
        ++restricted;
        EXPECT_EQ(g.osmNode.at(e.source), via);
        EXPECT_EQ(g.osmNode.at(e.target), to.nodes[1]);
        ASSERT_EQ(e.restrictionCount, 1u);
        const TurnRestrictionEntry& r = e.restrictions[0];
        EXPECT_EQ(g.osmNode.at(r.fromNode), from.nodes.front());
        EXPECT_EQ(RoadLabel(g, r.fromRoad), from.tags.at("name"));
        EXPECT_EQ(RoadLabel(g, e.roadRef), to.tags.at("name"));
        // The mask leaves the bicycle and car bits: the first must be set and the second clear.
        // Other exemption bits are not looked at.
        EXPECT_EQ(r.exemptions & (TurnRestrictionEntry::kBicyclesExempt | TurnRestrictionEntry::kCarsExempt),
                  TurnRestrictionEntry::kBicyclesExempt);
    }
    EXPECT_EQ(restricted, 1);
}

// ---- house numbers ----

struct SideNumbers {
    // Sets, because the decoded intervals may overlap or come in another order than the source's
    // addresses; the comparison is about which values occur.
    std::set<int> numbers;
    std::set<std::string> zips, cities;
};

// The source's address nodes of a way, by side of its direction of travel (0 left, 1 right).
void SourceSides(const Osm& osm, const OsmWay& way, SideNumbers sides[2])
{
    for (const OsmNode& n : osm.addresses) {
        if (!n.tags.count("addr:street") || n.tags.at("addr:street") != way.tags.at("name"))
            continue;
        // The side is taken from the segment nearest to the address, so cross is replaced together
        // with best. A bend elsewhere in the way then has no influence on the result.
        double best = 1e9, cross = 0;
        for (size_t i = 0; i + 1 < way.nodes.size(); ++i) {
            const OsmNode& a = osm.nodes.at(way.nodes[i]);
            const OsmNode& b = osm.nodes.at(way.nodes[i + 1]);
            const double dx = b.lon - a.lon, dy = b.lat - a.lat, px = n.lon - a.lon, py = n.lat - a.lat;
            // The position of the nearest point on the segment, 0 at its start and 1 at its end.
            // The clamp keeps it on the segment, not on its endless extension. Two successive
            // nodes at one position would divide by zero.
            const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double d = std::hypot(px - t * dx, py - t * dy);
            if (d < best) {
                best = d;
                // The sign tells the side. On a segment from (0, 0) east to (1, 0), an address at
                // (0.5, 0.2) gives 1 * 0.2 - 0 * 0.5 = 0.2, which is positive and therefore left,
                // index 0.
                cross = dx * py - dy * px;
            }
        }
        SideNumbers& side = sides[cross > 0 ? 0 : 1];
        // stoi reads the leading digits, so a number with a letter behind it counts as the plain
        // number.
        side.numbers.insert(std::stoi(n.tags.at("addr:housenumber")));
        if (n.tags.count("addr:postcode"))
            side.zips.insert(n.tags.at("addr:postcode"));
        if (n.tags.count("addr:city"))
            side.cities.insert(n.tags.at("addr:city"));
    }
}

// Expands a decoded interval to single numbers. The first number may be the higher one when the
// numbers fall along the road: odd from 7 to 1 gives 1, 3, 5, 7. A side of style kNone adds
// neither numbers nor its zip and city.
void AddDecoded(const GarminLbl& lbl, const RoadNumberSide& in, SideNumbers& out)
{
    if (in.style == RoadNumberSide::kNone)
        return;
    const int step = in.style == RoadNumberSide::kAll ? 1 : 2;
    for (int v = std::min(in.first, in.last); v <= std::max(in.first, in.last); v += step)
        out.numbers.insert(v);
    std::wstring text, region, country;
    // An index of 0 means that the side names no zip or city, and the lookup is skipped.
    if (in.zip && lbl.GetZip(text, in.zip))
        out.zips.insert(WideToUtf8(text));
    if (in.city && lbl.GetCity(text, region, country, in.city))
        out.cities.insert(WideToUtf8(text));
}

TEST(GarminGraphMkgmapTest, HouseNumbersOnTheSidesOfTheSource)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::HouseNumbers);
    const Osm osm = ReadOsm(fixture.osm);
    const lvtest::GarminFixtureMap map = lvtest::OpenGarminFixtureMap(fixture.img);
    ASSERT_TRUE(map.image);
    const GarminSubImage* image = map.image.get();
    GarminLbl lbl(image);
    std::set<std::string> numbered;
    for (const uint8_t* record : RoadRecords(*image)) {
        GarminNetRoad road;
        ASSERT_TRUE(road.Parse(image, record));
        GarminRoadAddress address;
        // Roads without address data are passed over here; the comparison of numbered at the end
        // makes sure that this does not hide a road that should have numbers.
        if (road.GetAddress(address) == 0)
            continue;
        uint32_t labels[1];
        ASSERT_EQ(road.GetLabels(labels, 1), 1u);
        GarminLabel label;
        ASSERT_TRUE(lbl.GetLabel(label, labels[0], kGarminLabelText));
        const std::string name = WideToUtf8(label.text);
        SCOPED_TRACE(name);
        numbered.insert(name);
        // Takes the first way with this name, and SourceSides picks the addresses by the same
        // name, so a numbered street should be a single way in the source.
        auto way = std::find_if(osm.ways.begin(), osm.ways.end(), [&](const OsmWay& w) {
            return w.tags.count("name") && w.tags.at("name") == name;
        });
        ASSERT_NE(way, osm.ways.end());
        // Index 0 is left and 1 is right in both arrays. This holds only if the road record runs
        // in the direction of the way, because SourceSides judges by the way's direction.
        SideNumbers source[2], decoded[2];
        SourceSides(osm, *way, source);
        for (const RoadNumberInterval& interval : address.intervals) {
            AddDecoded(lbl, interval.left, decoded[0]);
            AddDecoded(lbl, interval.right, decoded[1]);
            for (int side = 0; side < 2; ++side) {
                const RoadNumberSide& s = side == 0 ? interval.left : interval.right;
                // A style of odd or even numbers is checked against the source's whole side,
                // including numbers the map left out. Sides with mixed or no numbers have no
                // parity to check.
                if (s.style == RoadNumberSide::kEven || s.style == RoadNumberSide::kOdd) {
                    const int parity = s.style == RoadNumberSide::kOdd ? 1 : 0;
                    for (int v : source[side].numbers)
                        EXPECT_EQ(v % 2, parity) << "side " << side << " number " << v;
                }
            }
        }
        // mkgmap leaves out numbers it finds too far from the road: a subset of the source.
        for (int side = 0; side < 2; ++side) {
            for (int v : decoded[side].numbers)
                EXPECT_TRUE(source[side].numbers.count(v)) << "side " << side << " number " << v;
        }
        // This street must be complete, not just a subset. The literal numbers fix which side is
        // the left one, so the test does not rest on SourceSides alone.
        if (name == "Dorfstrasse") {
            EXPECT_EQ(decoded[0].numbers, (std::set<int>{1, 3, 5, 7}));
            for (int side = 0; side < 2; ++side) {
                EXPECT_EQ(decoded[side].numbers, source[side].numbers) << side;
                EXPECT_EQ(decoded[side].zips, source[side].zips) << side;
                EXPECT_EQ(decoded[side].cities, source[side].cities) << side;
            }
        }
    }
    EXPECT_EQ(numbered, (std::set<std::string>{"Dorfstrasse", "Hauptstrasse"}));
}

// ---- geometry, the road's place in the graph and the sorted index ----

TEST(GarminGraphMkgmapTest, RoadGeometryEdgeAndIndex)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::Routable);
    const Osm osm = ReadOsm(fixture.osm);
    Graph g;
    ASSERT_NO_FATAL_FAILURE(LoadGraph(fixture.img, osm, g));
    GarminLbl lbl(g.image.get());
    std::vector<GarminLatLon> points;
    std::set<const uint8_t*> records = RoadRecords(*g.image);
    // One road record for each highway of the source; a road split into two records or a dropped
    // way would change the count.
    ASSERT_EQ(records.size(), osm.ways.size());
    for (const uint8_t* record : records) {
        GarminNetRoad road;
        ASSERT_TRUE(road.Parse(g.image.get(), record));
        // Level 0: nodes of one way in the way's order, from its first node to its last
        // (mkgmap leaves out nodes in a straight line between others).
        ASSERT_GE(road.GetGeometry(points, 0), 2u);
        const OsmWay* way = nullptr;
        for (const OsmWay& w : osm.ways) {
            // Looks for the points as a subsequence of the way's nodes, with i moving forwards
            // only. For four nodes and points at the first and last, i goes from 0 to 3. The first
            // point must match node 0, and i must end on the last node.
            size_t i = 0;
            bool ok = true;
            for (size_t p = 0; p < points.size() && ok; ++p) {
                auto at = [&](size_t k) {
                    const OsmNode& n = osm.nodes.at(w.nodes[k]);
                    return std::abs(n.lat - points[p].latitude) <= kMapUnit &&
                           std::abs(n.lon - points[p].longitude) <= kMapUnit;
                };
                while (i < w.nodes.size() && !at(i))
                    ++i;
                ok = i < w.nodes.size() && (p > 0 || i == 0);
            }
            if (ok && i + 1 == w.nodes.size())
                way = &w;
        }
        ASSERT_TRUE(way) << "no way of the source has the points of road record "
                         << (record - g.image->GetSubFile(ImgSubFileType::Net).data);
        SCOPED_TRACE(way->id);
        // Coarser levels that the road reaches keep its ends within a level unit.
        for (unsigned level = 1; level < road.GetLevelCount(); ++level) {
            ASSERT_GE(road.GetGeometry(points, level), 2u) << level;
            // The rounding grows with the level, so the tolerance is taken from the number of bits
            // of that level rather than from the fixed map unit.
            const double unit = lvtest::LevelUnit(g.image->GetTre()->GetLevelBits(level));
            const OsmNode& first = osm.nodes.at(way->nodes.front());
            const OsmNode& last = osm.nodes.at(way->nodes.back());
            EXPECT_NEAR(points.front().longitude, first.lon, unit) << level;
            EXPECT_NEAR(points.front().latitude, first.lat, unit) << level;
            EXPECT_NEAR(points.back().longitude, last.lon, unit) << level;
            EXPECT_NEAR(points.back().latitude, last.lat, unit) << level;
        }
        // The first node is a node of the way, and an edge from it runs on this road.
        const long first = g.osmNode.at(road.GetFirstNode(g.decoder));
        EXPECT_NE(std::find(way->nodes.begin(), way->nodes.end(), first), way->nodes.end());
    }
    // The edge of each road polyline: on the polyline's road.
    int roadLines = 0;
    // Walks the polylines themselves instead of the set from RoadRecords, because each line has an
    // edge of its own to check, even where several lines share a road.
    for (uint32_t i = 0; i < g.image->GetSubdivisionCount(0); ++i) {
        GarminPolylineIterator lines;
        for (lines.Begin(g.image.get(), 0, i, true); !lines.AtEnd(); lines.Next()) {
            // Left unset here and read only after GetRoadRecord has succeeded.
            uint32_t offset;
            if (!GarminNet::GetRoadRecord(lines.Current(), &offset))
                continue;
            ++roadLines;
            RoutingEdge edge;
            ASSERT_TRUE(GarminNet::GetRoadEdge(lines.Current(), edge));
            EXPECT_EQ(edge.roadRef, offset);
            EXPECT_TRUE(g.nodes.count(edge.source));
        }
    }
    EXPECT_GE(roadLines, static_cast<int>(osm.ways.size()));
    // The sorted index lists a label of a road record in each entry.
    int entries = 0;
    GarminNetIndex index;
    // Read decodes the entry at current, so it has to come before roadRecord and labelOffset are
    // used; the step by recordSize leads to the next entry.
    for (index.Begin(g.image.get(), 0); index.current < index.end; index.current += index.recordSize) {
        index.Read();
        ASSERT_TRUE(records.count(index.roadRecord));
        GarminNetRoad road;
        ASSERT_TRUE(road.Parse(g.image.get(), index.roadRecord));
        uint32_t labels[GarminNetRoad::kMaxLabels];
        const unsigned n = road.GetLabels(labels, GarminNetRoad::kMaxLabels);
        // Compares the entry's label with all labels of the road, since a road with several labels
        // may be listed under any of them.
        EXPECT_NE(std::find(labels, labels + n, index.labelOffset), labels + n);
        ++entries;
    }
    // Keeps an empty index from passing, as the loop would then check nothing.
    EXPECT_GE(entries, 10);
}

// ---- two tiles ----

TEST(GarminGraphMkgmapTest, TwoTilesShareTheirBoundaryNode)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, GarminFixture::TwoTiles);
    const Osm osm = ReadOsm(fixture.osm);
    ASSERT_EQ(fixture.tiles.size(), 2u);
    Graph tiles[2];
    // Each tile gets its own graph. The last argument is false because the node on the tile border
    // may have no counterpart in the source.
    for (int t = 0; t < 2; ++t)
        ASSERT_NO_FATAL_FAILURE(LoadGraph(fixture.tiles[t], osm, tiles[t], false));
    const double split = 395264 * kMapUnit; // areas.list
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        // Each tile takes a turn as the one that asks and the one that is asked, so the link is
        // tested in both directions.
        const Graph& here = tiles[t];
        const Graph& there = tiles[1 - t];
        ASSERT_EQ(here.decoder.GetBoundaryCount(), 1u);
        EXPECT_FALSE(here.decoder.HasBiasedBoundaryLatitude());
        RoutingNodeRef node;
        double lat, lon;
        ASSERT_TRUE(here.decoder.GetBoundaryNode(0, &node, lat, lon));
        EXPECT_DOUBLE_EQ(lon, split);
        EXPECT_NEAR(lat, osm.nodes.at(1).lat, kMapUnit); // on the Landstrasse
        EXPECT_TRUE(here.decoder.IsBoundaryNode(node));
        double nodeLat, nodeLon;
        // The boundary record and the node record store the position separately, and both must
        // give the same place.
        ASSERT_TRUE(here.decoder.GetNodePosition(node, nodeLat, nodeLon));
        EXPECT_DOUBLE_EQ(nodeLat, lat);
        EXPECT_DOUBLE_EQ(nodeLon, lon);
        // The neighbour knows the same junction by its position, and goes on along the road.
        int32_t latUnits, lonUnits;
        ASSERT_TRUE(here.decoder.GetNodePositionUnits(node, latUnits, lonUnits));
        // The lookup uses whole map units, the one key both tiles have in common, because a node
        // reference is bound to the tile it came from.
        RoutingNodeRef twin = there.decoder.FindBoundaryNode(latUnits, lonUnits);
        ASSERT_TRUE(there.decoder.Contains(twin));
        EXPECT_TRUE(there.decoder.IsBoundaryNode(twin));
        RoutingEdge edges[GarminNodDecoder::kEdgeArraySize];
        const unsigned n = there.decoder.DecodeNode(twin, edges, std::size(edges));
        ASSERT_GE(n, 1u);
        double targetLat, targetLon;
        ASSERT_TRUE(there.decoder.GetNodePosition(edges[0].target, targetLat, targetLon));
        // In the first round the neighbour is the second tile, and its edge must lead east of the
        // split; in the second round the edge of the first tile must lead west.
        EXPECT_EQ(targetLon > split, t == 0); // into the neighbour's side
        EXPECT_EQ(edges[0].RoadClass(), 3u);  // the Landstrasse is primary
        // A position one unit off finds nothing, which shows that the search is exact and that a
        // default reference means no match.
        EXPECT_EQ(there.decoder.FindBoundaryNode(latUnits + 1, lonUnits), RoutingNodeRef());
    }
}

} // namespace
