// Road records on hand-made maps: the road of a polyline, geometry per level through the
// segment counts, labels, the address block with house numbers, cities and postal codes,
// the road's place in the graph, and the sorted road index; the house-number stream and
// the city and postal-code lists bit by bit.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminNet.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/MapBuilder.h"
#include "garmin/img/NodBuilder.h"
#include "garmin/img/detail/RoadNumberReader.h"
#include "garmin/img/detail/RoadPlaceListReader.h"

namespace {

using garmin::img::detail::RoadNumberReader;
using garmin::img::detail::RoadPlaceListReader;
using lvtest::Le;
using lvtest::LsbBits;

constexpr double kUnit = 360.0 / 16777216.0;
constexpr uint32_t kRoadBit = 0x800000;

std::string Byte(int v)
{
    return std::string(1, static_cast<char>(v));
}

// Label fields, the last one marked.
std::string Labels(const std::vector<uint32_t>& offsets)
{
    std::string s;
    for (size_t i = 0; i < offsets.size(); ++i)
        s += Le(offsets[i] | (i + 1 == offsets.size() ? kRoadBit : 0), 3);
    return s;
}

std::string Segment(int polyline, int subdivision)
{
    return Byte(polyline) + Le(static_cast<uint32_t>(subdivision), 2);
}

// Widths of a worked example: start 5 bits (w 0), difference 4 bits (w 2), unsigned;
// first number 2 in the short form.
LsbBits NumberStreamHead()
{
    LsbBits bits;
    bits.Put(0, 1).Put(0, 1).Put(0, 4); // start width
    bits.Put(0, 1).Put(0, 1).Put(2, 4); // difference width
    bits.Put(1, 1).Put(2, 5);           // first number
    return bits;
}

// A number node on both sides: left start and difference, then the right's; each side's
// two flags (a start follows, a difference follows) before its two values, as mkgmap
// writes them.
void TwoSidedNode(LsbBits& bits, uint32_t leftStart, uint32_t leftDiff, uint32_t rightStart,
                  uint32_t rightDiff, int diffBits = 4)
{
    bits.Put(1, 1);           // number node
    bits.Put(0, 1).Put(0, 1); // no sync, no shared difference
    bits.Put(0, 1).Put(0, 1).Put(leftStart, 5).Put(leftDiff, diffBits);
    bits.Put(0, 1).Put(0, 1).Put(rightStart, 5).Put(rightDiff, diffBits);
}

std::vector<RoadNumberInterval> ReadNumbers(const std::string& bytes, uint32_t nodes, bool evenLeft = true)
{
    RoadNumberReader reader;
    reader.Init(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), nodes,
                evenLeft);
    std::vector<RoadNumberInterval> out;
    reader.ReadAll(out);
    return out;
}

void ExpectSide(const RoadNumberSide& side, int style, int first, int last)
{
    EXPECT_EQ(side.style, style);
    EXPECT_EQ(side.first, first);
    EXPECT_EQ(side.last, last);
}

TEST(RoadNumberReaderTest, NumberNodeOfTheExample)
{
    LsbBits bits = NumberStreamHead();
    TwoSidedNode(bits, 0, 10, 1, 10);
    auto intervals = ReadNumbers(bits.Bytes(), 1);
    ASSERT_EQ(intervals.size(), 1u);
    EXPECT_EQ(intervals[0].node, 0u);
    ExpectSide(intervals[0].left, RoadNumberSide::kEven, 2, 10);
    ExpectSide(intervals[0].right, RoadNumberSide::kOdd, 3, 11);
    // Without the initial-sides flag the styles swap and the ends move onto the other parity.
    intervals = ReadNumbers(bits.Bytes(), 1, false);
    ASSERT_EQ(intervals.size(), 1u);
    ExpectSide(intervals[0].left, RoadNumberSide::kOdd, 3, 11);
    ExpectSide(intervals[0].right, RoadNumberSide::kEven, 4, 12);
}

// The stream mkgmap 4905 wrote for one street (mkgmap --route --housenumbers, its log at
// level ALL): odd 1..7 left and even 16..16 right at node 1, even 18..18 right alone at
// node 4, odd 19..19 left alone at node 5. Read with each side's values after its flags
// alternating (16..16 read as 32..30, 18 as 32, 19 as 35..33) it gave numbers no house has.
TEST(RoadNumberReaderTest, SingleNumbersAsMkgmapWritesThem)
{
    const uint8_t stream[] = {0x00, 0x31, 0x18, 0x48, 0xe7, 0xc5, 0x02, 0x34, 0x21, 0x0b};
    const std::string bytes(reinterpret_cast<const char*>(stream), sizeof stream);
    const auto intervals = ReadNumbers(bytes, 7, false);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals[0].node, 1u);
    ExpectSide(intervals[0].left, RoadNumberSide::kOdd, 1, 7);
    ExpectSide(intervals[0].right, RoadNumberSide::kEven, 16, 16);
    EXPECT_EQ(intervals[1].node, 4u);
    ExpectSide(intervals[1].left, RoadNumberSide::kNone, -1, -1);
    ExpectSide(intervals[1].right, RoadNumberSide::kEven, 18, 18);
    EXPECT_EQ(intervals[2].node, 5u);
    ExpectSide(intervals[2].left, RoadNumberSide::kOdd, 19, 19);
    ExpectSide(intervals[2].right, RoadNumberSide::kNone, -1, -1);
}

TEST(RoadNumberReaderTest, SkipStylesAndWidthChange)
{
    LsbBits bits = NumberStreamHead();
    bits.Put(0, 1).Put(1, 1).Put(1, 1).Put(0, 1).Put(3, 5); // skip, short form, 3: four nodes
    bits.Put(0, 1).Put(1, 1).Put(0, 1).Put(1, 1);           // width change of the difference:
    bits.Put(0, 1).Put(0, 1).Put(4, 4);                     //   6 bits, for one node
    TwoSidedNode(bits, 0, 40, 1, 40, 6);
    TwoSidedNode(bits, 2, 4, 2, 4);               // back to 4 bits
    bits.Put(0, 1).Put(0, 1).Put(0, 2).Put(3, 2); // styles: left none, right all
    bits.Put(1, 1).Put(1, 1).Put(0, 1).Put(5, 4); // one-sided node: no start, difference 5
    auto intervals = ReadNumbers(bits.Bytes(), 10);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals[0].node, 4u);
    ExpectSide(intervals[0].left, RoadNumberSide::kEven, 2, 40); // 2 + 40 = 42, one step in: 41, even: 40
    ExpectSide(intervals[0].right, RoadNumberSide::kOdd, 3, 41);
    EXPECT_EQ(intervals[1].node, 5u);
    ExpectSide(intervals[1].left, RoadNumberSide::kEven, 44, 46); // running 42: 44 .. 48 - 1
    ExpectSide(intervals[1].right, RoadNumberSide::kOdd, 45, 47); // running 43: 45 .. 49 - 1
    EXPECT_EQ(intervals[2].node, 6u);
    ExpectSide(intervals[2].left, RoadNumberSide::kNone, -1, -1);
    ExpectSide(intervals[2].right, RoadNumberSide::kAll, 49, 53); // the right's running 49 + 5, one step in
}

TEST(RoadNumberReaderTest, StopsAtTheNodeCountAndTheEndOfTheBits)
{
    LsbBits bits = NumberStreamHead();
    TwoSidedNode(bits, 0, 10, 1, 10);
    TwoSidedNode(bits, 0, 10, 1, 10);
    EXPECT_EQ(ReadNumbers(bits.Bytes(), 1).size(), 1u);
    EXPECT_EQ(ReadNumbers(bits.Bytes(), 5).size(), 2u);
    std::string cut = bits.Bytes();
    cut.pop_back();
    EXPECT_EQ(ReadNumbers(cut, 5).size(), 1u); // the second node is cut off
    EXPECT_TRUE(ReadNumbers("", 5).empty());
}

// Seven intervals on nodes 0..6 with numbers on both sides, unless the left has none.
GarminRoadAddress SevenIntervals(bool firstLeftNone = false)
{
    GarminRoadAddress address;
    for (uint32_t node = 0; node < 7; ++node) {
        RoadNumberInterval interval;
        interval.node = node;
        interval.left.style = RoadNumberSide::kEven;
        interval.right.style = RoadNumberSide::kOdd;
        address.intervals.push_back(interval);
    }
    if (firstLeftNone)
        address.intervals[0].left.style = RoadNumberSide::kNone;
    return address;
}

void ReadPlaces(GarminRoadAddress& address, const std::string& bytes, uint32_t tableSize,
                RoadPlaceListReader::Kind kind = RoadPlaceListReader::kCities)
{
    RoadPlaceListReader reader;
    reader.Init(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                tableSize, kind);
    reader.Read(address);
}

TEST(RoadPlaceListReaderTest, RunsAndCodes)
{
    // Code 0, run 5: city 7 on both sides of nodes 0..5.
    GarminRoadAddress address = SevenIntervals();
    ReadPlaces(address, Byte(0x05) + Byte(7), 10);
    for (uint32_t node = 0; node < 6; ++node) {
        EXPECT_EQ(address.intervals[node].left.city, 7u) << node;
        EXPECT_EQ(address.intervals[node].right.city, 7u) << node;
    }
    EXPECT_EQ(address.intervals[6].left.city, 0u);
    EXPECT_EQ(address.city, 0u); // the first interval starts at node 0 with a left side

    // Code 2 (right, 2-byte numbers with 300 records), then code 5 (left cleared) and 1.
    address = SevenIntervals();
    ReadPlaces(address, Byte(0x41) + Le(299, 2) + Byte(0xA0) + Byte(0x22) + Le(280, 2), 300,
               RoadPlaceListReader::kZips);
    EXPECT_EQ(address.intervals[0].right.zip, 299u);
    EXPECT_EQ(address.intervals[1].right.zip, 299u);
    EXPECT_EQ(address.intervals[0].left.zip, 0u);
    EXPECT_EQ(address.intervals[2].right.zip, 299u); // code 5 keeps the right
    EXPECT_EQ(address.intervals[3].left.zip, 280u);
    EXPECT_EQ(address.intervals[5].left.zip, 280u);
    EXPECT_EQ(address.intervals[6].left.zip, 0u);
    EXPECT_EQ(address.intervals[0].left.city, 0u);

    // A two-byte head: run (0x21 << 5) | 1 = 1057 with code 1.
    address = SevenIntervals();
    ReadPlaces(address, Byte(0xE1) + Byte(0x21) + Byte(9), 10);
    EXPECT_EQ(address.intervals[6].left.city, 9u);
    EXPECT_EQ(address.intervals[6].right.city, 0u);

    // The road's own number: the left, when the first interval has no left side.
    address = SevenIntervals(true);
    ReadPlaces(address, Byte(0x06) + Byte(4), 10);
    EXPECT_EQ(address.city, 4u);
    EXPECT_EQ(address.intervals[0].left.city, 0u); // no numbers on that side
    address.intervals.clear();
    ReadPlaces(address, Byte(0x40) + Byte(8), 10); // no intervals: the right when the left is 0
    EXPECT_EQ(address.city, 8u);
}

// ---- road records in a map ----

// Level 1 (subdivision 1) has one road polyline, level 0 two subdivisions (2 and 3):
// subdivision 2 holds two road polylines and a plain line, subdivision 3 a road polyline
// naming road offset 0x10. NET1 (shift 2) holds road 0 and, at 64 bytes, road 0x10.
std::string NumbersOfTheExample()
{
    LsbBits bits = NumberStreamHead();
    TwoSidedNode(bits, 0, 10, 1, 10);
    return bits.Bytes();
}

lvtest::BuiltMap BuildRoadMap(uint8_t roadDataSize = 1, uint32_t roadDataOffset = 0)
{
    using namespace lvtest;
    LblContents lbl;
    const uint32_t main = AddLabel(lbl, "Main Street");
    const uint32_t old = AddLabel(lbl, "Old Road");
    lbl.cities = std::string(300 * 5, '\0'); // 300 cities: single city numbers take 2 bytes
    lbl.zips = Le(main, 3) + Le(old, 3);

    MapSubdivision top, d2, d3;
    top.polylines = StdPoly(0x06, kRoadBit, 0, 0, EncodeGeometry({{10, 0}}));
    d2.polylines =
        StdPoly(0x06, kRoadBit | 0x400000, 0, 0, EncodeGeometry({{4, 0}, {0, 4}}, {false, true, false})) +
        StdPoly(0x06, kRoadBit, 4, 4, EncodeGeometry({{6, -4}})) +
        StdPoly(0x06, main, 0, 0, EncodeGeometry({{1, 1}}));
    d3.polylines = StdPoly(0x06, kRoadBit | 0x10, 0, 0, EncodeGeometry({{3, 3}}));

    const std::string numbers = NumbersOfTheExample();
    std::string road0 =
        Labels({main}) + Byte(0x70) + Le(0, 3) + Byte(0x02) + Byte(0x81) + Segment(1, 2) + Segment(2, 2) +
        Segment(1, 1)
        // address: A = 0 (one node), B: numbers mode 0, cities single, postal codes a list
        + Byte(0) + Byte(0x20) + Byte(2) + Byte(0x05) + Byte(2) + Le(299, 2) +
        Byte(static_cast<int>(numbers.size())) + numbers + Byte(roadDataSize) + Le(roadDataOffset, 3);
    road0.resize(64, '\0');
    // Road 0x10: two labels; its segments lie elsewhere or nowhere.
    std::string road16 = Labels({old, main}) + Byte(0x00) + Le(0, 3) + Byte(0x83) + Segment(0, 2) +
                         Segment(9, 2) + Segment(1, 1);
    std::string index = Le(0x10 | (1u << 22), 3) + Le(0, 3) + Le(0x3FFFFF, 3) + Le(0x10, 2);

    NodTables tables;
    tables.roads = {{0x10, 0x24, 0}, {0, 0x12, 0x21}};
    std::string nod =
        NodBuilder()
            .Node(0, 64, 0x40, 0, 0, std::string("\x40\x00\x00\x00\x10\x20\x80\x80\x00\x01\x20\x60", 12))
            .Tables(64, tables)
            .RoadData(std::string("\x4f\x00\x00\x00", 4))
            .Build();
    std::vector<MapLevel> levels = {MapLevel{1, 22, {top}}, MapLevel{0, 24, {d2, d3}}};
    BuiltMap map = BuildMap(levels, &lbl, BuildNetBytes(road0 + road16, 2, index, 3));
    map.nod = nod;
    MakeImage(map);
    return map;
}

std::vector<GarminRgnPolyline> Polylines(const GarminSubImage* image, unsigned level, uint32_t index)
{
    std::vector<GarminRgnPolyline> lines;
    GarminPolylineIterator it;
    for (it.Begin(image, level, index, true); !it.AtEnd(); it.Next())
        lines.push_back(it.Current());
    return lines;
}

const uint8_t* Net1(const lvtest::BuiltMap& map)
{
    return reinterpret_cast<const uint8_t*>(map.net.data()) + 0x37;
}

TEST(GarminNetRoadTest, RoadOfAPolyline)
{
    auto map = BuildRoadMap();
    auto lines = Polylines(map.image.get(), 0, 0);
    ASSERT_EQ(lines.size(), 3u);
    uint32_t offset = 99;
    EXPECT_EQ(GarminNet::GetRoadRecord(lines[0], &offset), Net1(map));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(GarminNet::GetRoadRecord(lines[2]), nullptr); // its label field lacks the road bit
    auto other = Polylines(map.image.get(), 0, 1);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(GarminNet::GetRoadRecord(other[0], &offset), Net1(map) + 64); // 0x10 << 2
    EXPECT_EQ(offset, 0x10u);
}

TEST(GarminNetRoadTest, GeometryPerLevel)
{
    auto map = BuildRoadMap();
    GarminNetRoad road;
    ASSERT_TRUE(road.Parse(map.image.get(), Net1(map)));
    EXPECT_EQ(road.GetLevelCount(), 2u);
    std::vector<GarminLatLon> points;
    // Level 0: both polylines of subdivision 2, the shared point once per polyline.
    ASSERT_EQ(road.GetGeometry(points, 0), 5u);
    ASSERT_EQ(points.size(), 5u);
    const int want[5][2] = {{0, 0}, {4, 0}, {4, 4}, {4, 4}, {10, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(points[i].longitude, want[i][0] * kUnit) << i;
        EXPECT_DOUBLE_EQ(points[i].latitude, want[i][1] * kUnit) << i;
    }
    // Graph nodes are marked on request.
    ASSERT_EQ(road.GetGeometry(points, 0, true), 5u);
    EXPECT_DOUBLE_EQ(points[0].longitude, 0.0);
    EXPECT_DOUBLE_EQ(points[1].longitude, 4 * kUnit + 720.0);
    // Level 1 has one segment, 4 map units per level unit; level 3 is not listed: the
    // last listed level's segment is used (slot 3 stands for level 1 in this map).
    for (unsigned level : {1u, 3u}) {
        ASSERT_EQ(road.GetGeometry(points, level), 2u) << level;
        EXPECT_DOUBLE_EQ(points[1].longitude, 40 * kUnit);
    }
    // Road 0x10 names a missing polyline, polyline 0 and a subdivision of level 1 only.
    GarminNetRoad elsewhere;
    ASSERT_TRUE(elsewhere.Parse(map.image.get(), Net1(map) + 64));
    EXPECT_EQ(elsewhere.GetGeometry(points, 0), 0u);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(elsewhere.GetGeometry(points, 1), 2u);
}

TEST(GarminNetRoadTest, LabelsAreBoundedByTheRecord)
{
    auto map = BuildRoadMap();
    GarminNetRoad road;
    ASSERT_TRUE(road.Parse(map.image.get(), Net1(map) + 64));
    uint32_t labels[4] = {};
    ASSERT_EQ(road.GetLabels(labels, 4), 2u);
    const uint8_t* end = Net1(map) + 64 + 40;
    EXPECT_EQ(GetNthRoadLabel(Net1(map) + 64, end, 0), labels[0]);
    EXPECT_EQ(GetNthRoadLabel(Net1(map) + 64, end, 1), labels[1]);
    EXPECT_EQ(GetNthRoadLabel(Net1(map) + 64, end, 2), 0u);
    EXPECT_EQ(GetNthRoadLabel(nullptr, end, 0), 0u);
    EXPECT_EQ(GetNthRoadLabel(Net1(map) + 64, Net1(map) + 66, 0), 0u); // cut short

    // Four label fields, none marked last: no record.
    lvtest::BuiltMap bad = BuildRoadMap();
    for (int i = 0; i < 12; ++i)
        bad.net[0x37 + i] = 0x11;
    lvtest::MakeImage(bad);
    EXPECT_FALSE(road.Parse(bad.image.get(), reinterpret_cast<const uint8_t*>(bad.net.data()) + 0x37));
    EXPECT_FALSE(road.IsParsed());
    // And nothing without NOD, or for a record outside NET1.
    bad = BuildRoadMap();
    bad.nod.clear();
    lvtest::MakeImage(bad);
    EXPECT_FALSE(road.Parse(bad.image.get(), reinterpret_cast<const uint8_t*>(bad.net.data()) + 0x37));
    EXPECT_FALSE(road.Parse(map.image.get(), Net1(map) - 1));
}

TEST(GarminNetRoadTest, AddressAndPlaceInTheGraph)
{
    auto map = BuildRoadMap();
    GarminNetRoad road;
    ASSERT_TRUE(road.Parse(map.image.get(), Net1(map)));
    EXPECT_EQ(road.GetSingleCity(), 299u);
    EXPECT_EQ(road.GetZipMode(), GarminNetRoad::kList1);
    GarminRoadAddress address;
    ASSERT_EQ(road.GetAddress(address), 1u);
    const RoadNumberInterval& interval = address.intervals[0];
    ExpectSide(interval.left, RoadNumberSide::kEven, 2, 10);
    ExpectSide(interval.right, RoadNumberSide::kOdd, 3, 11);
    EXPECT_EQ(interval.left.city, 299u);
    EXPECT_EQ(interval.right.city, 299u);
    EXPECT_EQ(interval.left.zip, 2u);
    EXPECT_EQ(interval.right.zip, 2u);
    EXPECT_EQ(address.city, 299u);
    EXPECT_EQ(address.zip, 0u);

    GarminNodDecoder decoder;
    ASSERT_TRUE(decoder.Init(map.image.get()));
    EXPECT_EQ(road.GetFirstNode(decoder), decoder.NodeAt(0));
    RoutingEdge edge;
    auto lines = Polylines(map.image.get(), 0, 0);
    ASSERT_TRUE(GarminNet::GetRoadEdge(lines[0], edge));
    EXPECT_EQ(edge.roadRef, 0u); // the node's second arc: the first is on road 0x10
    EXPECT_EQ(edge.roadIndex, 1);
    EXPECT_FALSE(GarminNet::GetRoadEdge(lines[2], edge));

    // A road-data offset beyond NOD2, or of an unknown size, names no node.
    for (auto [size, offset] : {std::pair<uint8_t, uint32_t>{1, 4}, {3, 0}}) {
        auto other = BuildRoadMap(size, offset);
        ASSERT_TRUE(road.Parse(other.image.get(), Net1(other)));
        EXPECT_EQ(road.GetRoadData(), nullptr);
        EXPECT_EQ(road.GetFirstNode(decoder), RoutingNodeRef());
        EXPECT_EQ(road.GetAddress(address), 1u);
    }
    // A road without address block has no numbers.
    ASSERT_TRUE(road.Parse(map.image.get(), Net1(map) + 64));
    EXPECT_EQ(road.GetAddress(address), 0u);
    EXPECT_TRUE(address.intervals.empty());
}

TEST(GarminNetRoadTest, SortedRoadIndex)
{
    auto map = BuildRoadMap();
    GarminNetIndex index;
    index.Begin(map.image.get(), 0);
    ASSERT_EQ(index.recordSize, 3u);
    EXPECT_EQ(index.roadRecord, Net1(map) + 64);
    EXPECT_EQ(index.labelOffset, GetNthRoadLabel(Net1(map) + 64, Net1(map) + 80, 1));
    std::vector<const uint8_t*> records;
    for (index.Begin(map.image.get(), 1); index.current < index.end; index.current += index.recordSize) {
        index.Read();
        records.push_back(index.roadRecord);
    }
    // Road 0, one beyond NET1, and a cut-off last entry.
    EXPECT_EQ(records, (std::vector<const uint8_t*>{Net1(map), nullptr, nullptr}));
    index.Begin(map.image.get(), 1000); // limited to the end
    EXPECT_EQ(index.current, index.end);
    EXPECT_EQ(index.roadRecord, nullptr);
}

} // namespace
