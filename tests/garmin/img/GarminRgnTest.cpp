// Map objects of hand-made RGN data: sections, iterators, records and geometry streams.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminGeometry.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminRgn.h"
#include "garmin/img/MapBuilder.h"

namespace {

using lvtest::EncodeGeometry;
using lvtest::ExtPoint;
using lvtest::ExtPoly;
using lvtest::LsbBits;
using lvtest::MapLevel;
using lvtest::MapSubdivision;
using lvtest::StdPoint;
using lvtest::StdPoly;

// A full circle is 2^24 map units, so one unit is about 0.0000215 degrees.
constexpr double kUnit = 360.0 / 16777216.0;

struct Section {
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
};

// On failure this returns a fresh Section instead of s, so the tests can check start for null
// whatever the call left in the output pointers.
Section GetSection(const GarminSubImage& image, unsigned level, uint32_t index, int kind)
{
    Section s;
    if (!GarminRgn::GetSection(image, level, index, kind, nullptr, s.start, s.end))
        return Section{};
    return s;
}

// Offset of an address within the RGN object data (which follows the 125-byte header).
long DataOffset(const lvtest::BuiltMap& map, const uint8_t* p)
{
    // Null gives -1, so an absent section is not mistaken for one at offset 0. The pointer must
    // lie in map.rgn itself.
    return p ? static_cast<long>(p - reinterpret_cast<const uint8_t*>(map.rgn.data())) - 125 : -1;
}

// The buffer is filled at full capacity and then resized to the returned count. That count is the
// number of points in the line, not the number written, so a capacity below it would pad the
// result with default points.
std::vector<GarminLatLon> Decode(const GarminRgnPolyline& line, uint32_t capacity = 1000,
                                 bool markNodes = false)
{
    std::vector<GarminLatLon> points(capacity);
    points.resize(line.Decode(points.data(), capacity, nullptr, markNodes));
    return points;
}

TEST(GarminRgnTest, SectionsOfASubdivision)
{
    MapSubdivision both; // kinds 0x50: one offset, points after it, then polylines
    both.points = StdPoint(0x2a, 0, 1, 1) + StdPoint(0x2b, 0, 2, 2);
    both.polylines = StdPoly(0x01, 0, 0, 0, EncodeGeometry({{5, 5}}));
    MapSubdivision areas; // kinds 0x80 alone: no table
    areas.polygons = StdPoly(0x03, 0, 0, 0, EncodeGeometry({{5, 0}, {0, 5}}));
    MapSubdivision detail;
    detail.points = StdPoint(0x01, 0, 0, 0);
    auto map = lvtest::BuildMap({MapLevel{1, 22, {both, areas}}, MapLevel{0, 24, {detail}}});
    const GarminSubImage& image = *map.image;

    Section points = GetSection(image, 1, 0, GarminRgn::kPoints);
    Section lines = GetSection(image, 1, 0, GarminRgn::kPolylines);
    // The table is one 2-byte offset for the polylines; the points come first, need no offset and
    // start at 2. Two 8-byte records carry them to 18, where the polylines begin.
    EXPECT_EQ(DataOffset(map, points.start), 2);
    EXPECT_EQ(points.end, lines.start);
    EXPECT_EQ(lines.start - points.start, 16);
    const long bothSize = 2 + 16 + static_cast<long>(both.polylines.size());
    EXPECT_EQ(DataOffset(map, lines.end), bothSize); // the next subdivision begins there
    EXPECT_EQ(GarminRgn::GetSubdivisionSize(image, 1, 0), static_cast<uint32_t>(bothSize));

    Section polygons = GetSection(image, 1, 1, GarminRgn::kPolygons);
    EXPECT_EQ(DataOffset(map, polygons.start), bothSize);
    // The last subdivision of a level ends where the next level's first one begins.
    Section next = GetSection(image, 0, 0, GarminRgn::kPoints);
    EXPECT_EQ(polygons.end, next.start);
    EXPECT_EQ(next.end - next.start, 8); // the last of all: the end of the object data

    EXPECT_EQ(GetSection(image, 1, 0, GarminRgn::kPolygons).start, nullptr); // absent kind
    EXPECT_EQ(GetSection(image, 1, 0, GarminRgn::kIndexedPoints).start, nullptr);
    EXPECT_EQ(GetSection(image, 1, 2, GarminRgn::kPoints).start, nullptr); // no such subdivision
    EXPECT_EQ(GetSection(image, 1, 0, 4).start, nullptr);
}

TEST(GarminRgnTest, PointsInIteratorOrder)
{
    MapSubdivision d;
    // The centre is in map units and record positions are offsets from it. At 24 bits a level unit
    // equals a map unit, so the first point expected below lies at longitude 1000 + 1 and latitude
    // 2000 + 2.
    d.lon = 1000;
    d.lat = 2000;
    d.points = StdPoint(0x2a, 0, 10, 20, 0x03) + StdPoint(0x64, 0, -5, -6);
    d.indexedPoints = StdPoint(0x0b, 0, 1, 2);
    d.extPoints =
        ExtPoint(0x15, 0x07, 30, 40) + ExtPoint(0x15, 0x01, 0, 0, 0x000001, std::string("\x80\x00", 2));
    auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});

    // A standard type is the type byte shifted left by 8 plus the subtype, so 0x2a with 0x03 is
    // 0x2a03. An extended one adds 0x10000, so 0x15 with 0x07 is 0x11507.
    struct Want {
        uint32_t type;
        int dLon, dLat;
        uint32_t size;
        bool extended;
    } want[] = {
        {0x0b00, 1, 2, 8, false},   // indexed points first
        {0x2a03, 10, 20, 9, false}, // a subtype byte follows
        {0x6400, -5, -6, 8, false},       {0x11507, 30, 40, 6, true},
        {0x11501, 0, 0, 6 + 3 + 2, true}, // label field and a 2-byte extra block
    };
    GarminPointIterator it;
    size_t n = 0;
    for (it.Begin(map.image.get(), 0, 0); !it.AtEnd(); it.Next(), ++n) {
        // The assertion leaves the test before want[n] is read out of range; the count check after
        // the loop catches too few points.
        ASSERT_LT(n, std::size(want));
        SCOPED_TRACE(n);
        const GarminRgnPoint& p = it.Current();
        EXPECT_EQ(p.GetType(), want[n].type);
        EXPECT_EQ(p.GetRecordSize(), want[n].size);
        EXPECT_EQ(p.IsExtended(), want[n].extended);
        EXPECT_EQ(p.GetLevel(), 0u);
        GarminLatLon at;
        ASSERT_TRUE(p.Decode(at));
        EXPECT_DOUBLE_EQ(at.longitude, (1000 + want[n].dLon) * kUnit);
        EXPECT_DOUBLE_EQ(at.latitude, (2000 + want[n].dLat) * kUnit);
    }
    EXPECT_EQ(n, std::size(want));
    EXPECT_EQ(it.Current().GetRecord(), nullptr);
    it.Next(); // stays at the end
    EXPECT_TRUE(it.AtEnd());

    it.Begin(map.image.get(), 0, 1); // no such subdivision
    EXPECT_TRUE(it.AtEnd());
    it.Begin(nullptr, 0, 0);
    EXPECT_TRUE(it.AtEnd());
}

TEST(GarminRgnTest, ExtraBytesBlocksSizeExtendedRecords)
{
    // Sizes other than 0 are the 6 fixed bytes of an extended point plus the block, as no label is
    // written here: a 1-byte block gives 7, and the 5-byte one gives 11.
    struct Case {
        std::string block;
        uint32_t size; // of the record; 0 ends the section
    } cases[] = {
        {std::string("\x1f", 1), 7},         {std::string("\x80\x00", 2), 8},
        {std::string("\xa0\x00\x00", 3), 9}, {std::string("\xe0\x06\x00\x00\x00", 5), 11}, // 2 + 6 / 2
        {std::string("\x40\x00", 2), 0}, // top bits 010 cannot be sized
        {std::string("\xe0", 1), 0},     // the size byte is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.block));
        MapSubdivision d;
        // The second point is a marker: a wrong size for the first would make the iterator read
        // the next type from the wrong bytes, so finding 0x11600 shows that the step was right.
        d.extPoints = ExtPoint(0x15, 0, 1, 1, -1, c.block) + ExtPoint(0x16, 0, 2, 2);
        auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});
        GarminPointIterator it;
        it.Begin(map.image.get(), 0, 0);
        ASSERT_FALSE(it.AtEnd());
        EXPECT_EQ(it.Current().GetRecordSize(), c.size);
        GarminLatLon at;
        EXPECT_TRUE(it.Current().Decode(at)); // its position is still there
        it.Next();
        if (c.size == 0) {
            EXPECT_TRUE(it.AtEnd()) << "an unsizable record ends the section";
        } else {
            ASSERT_FALSE(it.AtEnd());
            EXPECT_EQ(it.Current().GetType(), 0x11600u);
        }
    }
}

TEST(GarminRgnTest, PolylinesStandardThenExtended)
{
    MapSubdivision d;
    d.polylines = StdPoly(0x40 | 0x06, 0, 0, 0, EncodeGeometry({{3, 4}})) +
                  StdPoly(0x16, 0, 0, 0, EncodeGeometry({{1, 1}}));
    d.extPolylines = ExtPoly(0x0e, 0x07, 0, 0, EncodeGeometry({{2, 2}}, {}, true));
    d.polygons = StdPoly(0x80 | 0x4b, 0, 0, 0, EncodeGeometry({{1, 0}, {0, 1}}));
    d.extPolygons = ExtPoly(0x0f, 0x05, 0, 0, EncodeGeometry({{1, 0}, {0, 1}}, {}, true));
    auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});

    std::vector<uint32_t> all, standard, areas;
    GarminPolylineIterator lines;
    for (lines.Begin(map.image.get(), 0, 0); !lines.AtEnd(); lines.Next())
        all.push_back(lines.Current().GetType());
    // With the last argument true the iterator stops after the standard lines. Begin also restarts
    // an iterator that has reached its end.
    for (lines.Begin(map.image.get(), 0, 0, true); !lines.AtEnd(); lines.Next())
        standard.push_back(lines.Current().GetType());
    GarminPolygonIterator polygons;
    for (polygons.Begin(map.image.get(), 0, 0); !polygons.AtEnd(); polygons.Next())
        areas.push_back(polygons.Current().GetType());
    EXPECT_EQ(all, (std::vector<uint32_t>{0x06, 0x16, 0x10e07})); // the direction bit is no part of the type
    EXPECT_EQ(standard, (std::vector<uint32_t>{0x06, 0x16}));
    EXPECT_EQ(areas, (std::vector<uint32_t>{0x4b, 0x10f05})); // bit 7 is the length form
}

TEST(GarminRgnTest, GeometryStreams)
{
    // Base byte 0x3A: longitude 13 bits (nibble 10), latitude 5 (nibble 3); longitude
    // without a common sign has one more, latitude has a common plus sign.
    std::string stream = "\x3A" + LsbBits()
                                      .Put(0, 1)
                                      .Put(1, 1)
                                      .Put(0, 1)
                                      .Put(static_cast<uint32_t>(-1000) & 0x3FFF, 14)
                                      .Put(17, 5)
                                      .Put(4000, 14)
                                      .Put(1, 5)
                                      .Bytes();
    // Two delta pairs plus the starting point make 3. The 3 sign bits and two pairs of 14 + 5 bits
    // use 41 of the 48 bits after the base byte; the 7 padding bits are too few for another pair.
    std::vector<GarminLatLon> points(4);
    ASSERT_EQ(DecodeGarminGeometry(points.data(), 4, reinterpret_cast<const uint8_t*>(stream.data()),
                                   static_cast<uint32_t>(stream.size()), false, false),
              3u);
    EXPECT_EQ(points[1].longitude, -1000);
    EXPECT_EQ(points[1].latitude, 17);
    // Points hold running sums, not raw deltas: -1000 + 4000 is 3000, and 17 + 1 is 18.
    EXPECT_EQ(points[2].longitude, 3000);
    EXPECT_EQ(points[2].latitude, 18);

    // Width 4 without a common sign (nibble 1: 3 bits, plus one): the lowest negative value
    // 8 escapes to the next value, adding 7 to the magnitude.
    stream = "\x01" + LsbBits()
                          .Put(0, 1)
                          .Put(1, 1)
                          .Put(0, 1)
                          .Put(8, 4)
                          .Put(8, 4)
                          .Put(3, 4)
                          .Put(1, 2) // 3 + 7 + 7 = 17
                          .Put(8, 4)
                          .Put(9, 4)
                          .Put(1, 2) // 9 - 16 - 7 = -14
                          .Put(1, 4)
                          .Put(1, 2)
                          .Put(8, 4)
                          .Bytes(); // an escape whose next value is cut off by the end
    // The base byte is followed by 37 bits in 5 bytes. Before the last escape 7 bits remain,
    // enough for a plain pair of 4 + 2; after it 3 are left where 4 are needed, and the unfinished
    // pair must not become a fifth point.
    ASSERT_EQ(stream.size(), 6u);
    points.assign(5, GarminLatLon{});
    ASSERT_EQ(DecodeGarminGeometry(points.data(), 5, reinterpret_cast<const uint8_t*>(stream.data()),
                                   static_cast<uint32_t>(stream.size()), false, false),
              4u);
    EXPECT_EQ(points[1].longitude, 17);
    EXPECT_EQ(points[2].longitude, 3);
    EXPECT_EQ(points[3].longitude, 4);
    EXPECT_EQ(points[3].latitude, 3);

    const uint8_t base[] = {0x33, 0x00}; // 6 bits left, 12 needed: no delta pair
    // With a null buffer and capacity 0 the call just counts. A base byte without a full pair
    // still gives the starting point, while no bytes at all give 0.
    EXPECT_EQ(DecodeGarminGeometry(nullptr, 0, base, 2, false, false), 1u);
    EXPECT_EQ(DecodeGarminGeometry(nullptr, 0, base, 0, false, false), 0u);
}

TEST(GarminRgnTest, PolylineDecoding)
{
    std::vector<std::pair<int32_t, int32_t>> deltas;
    for (int i = 0; i < 299; ++i)
        deltas.push_back({(i % 7 - 3) * 100, 2});
    std::string stream = EncodeGeometry(deltas);
    ASSERT_GT(stream.size(), 256u); // a 2-byte length
    MapSubdivision d;
    d.lon = -5000;
    d.lat = 7000;
    d.polylines = StdPoly(0x02, 0, 100, -200, stream);
    auto map = lvtest::BuildMap({MapLevel{0, 22, {d}}});
    GarminPolylineIterator it;
    it.Begin(map.image.get(), 0, 0);
    ASSERT_FALSE(it.AtEnd());
    // One type byte, 3 label bytes, 4 position bytes and 2 length bytes make 10. The eleventh is
    // the base byte, which stream.size() already includes, so it is taken off again.
    EXPECT_EQ(it.Current().GetRecordSize(), 11 + stream.size() - 1);

    // The element after the capacity holds a sentinel, so a write past the limit shows. The return
    // value is still the full 300, which tells a caller that its buffer was too small.
    std::vector<GarminLatLon> points(101, GarminLatLon{-1.0, -1.0});
    EXPECT_EQ(it.Current().Decode(points.data(), 100), 300u);
    EXPECT_EQ(points[100].latitude, -1.0); // beyond the capacity: untouched
    const double scale = 4 * kUnit;        // 22 bits
    // The record position and the deltas are in level units and are multiplied by 4; the centre is
    // in map units and is not. The first point is thus at 100 * 4 - 5000 = -4600 map units in
    // longitude and -200 * 4 + 7000 = 6200 in latitude.
    int64_t lon = 100, lat = -200;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(points[i].longitude, lon * scale - 5000 * kUnit);
        EXPECT_DOUBLE_EQ(points[i].latitude, lat * scale + 7000 * kUnit);
        lon += deltas[i].first;
        lat += deltas[i].second;
    }
    EXPECT_EQ(Decode(it.Current()).size(), 300u);
    EXPECT_EQ(it.Current().Decode(nullptr, 10), 0u);
}

TEST(GarminRgnTest, RoadNodesAreMarked)
{
    // Points 0..3 with extra bits 1, 0, 1, 1: the first one's is ignored.
    std::string stream = EncodeGeometry({{10, 0}, {10, 0}, {10, 0}}, {true, false, true, true});
    MapSubdivision d;
    // The cast drops the fraction of a map unit, 624485.26 to 624485, which is why the plain
    // longitudes below are compared within one kUnit.
    d.lon = static_cast<int32_t>(13.4 / kUnit);
    // The two high label bits make the first line a road with an extra bit per point. The second
    // line has neither, so asking for marks must change nothing there.
    d.polylines =
        StdPoly(0x06, 0x400000 | 0x800000, 0, 0, stream) + StdPoly(0x06, 0, 0, 0, EncodeGeometry({{10, 0}}));
    auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});
    GarminPolylineIterator it;
    it.Begin(map.image.get(), 0, 0);
    ASSERT_FALSE(it.AtEnd());
    EXPECT_TRUE(it.Current().IsRoad());
    std::vector<GarminLatLon> plain = Decode(it.Current());
    std::vector<GarminLatLon> marked = Decode(it.Current(), 1000, true);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(marked.size(), 4u);
    const bool node[] = {false, false, true, true};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(plain[i].longitude, 13.4 + 10 * static_cast<double>(i) * kUnit, kUnit);
        // A node is marked by adding 720 degrees to its longitude, far outside -180 to 180, so the
        // mark cannot be confused with a position and can be taken off again. Latitude is left
        // alone.
        EXPECT_DOUBLE_EQ(marked[i].longitude, plain[i].longitude + (node[i] ? 720.0 : 0.0));
        EXPECT_EQ(marked[i].latitude, plain[i].latitude);
    }
    it.Next();
    ASSERT_FALSE(it.AtEnd());
    EXPECT_FALSE(it.Current().IsRoad());
    EXPECT_EQ(Decode(it.Current(), 1000, true)[1].longitude,
              Decode(it.Current())[1].longitude); // no extra bits
}

TEST(GarminRgnTest, ExtendedGeometryLengths)
{
    std::vector<std::pair<int32_t, int32_t>> deltas(120, {300, -300});
    std::string longStream = EncodeGeometry(deltas, {}, true);
    ASSERT_GE(longStream.size(), 0x80u); // the 2-byte length form
    MapSubdivision d;
    // The middle record is 2 type bytes, 4 position bytes and a length of 0. The line after it
    // must still be reached: an empty stream does not end the section as an unsizable record does.
    d.extPolylines = ExtPoly(0x0e, 0x01, 0, 0, longStream, 0x000002) +
                     std::string("\x0e\x02\x00\x00\x00\x00\x00", 7) + // a length byte announcing nothing
                     ExtPoly(0x0e, 0x03, 0, 0, EncodeGeometry({{1, 1}}, {}, true));
    auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});
    GarminPolylineIterator it;
    it.Begin(map.image.get(), 0, 0);
    ASSERT_FALSE(it.AtEnd());
    // Two type bytes, 4 position bytes and 2 length bytes make 8; the stream and a 3-byte label
    // field follow.
    EXPECT_EQ(it.Current().GetRecordSize(), 8 + longStream.size() + 3);
    EXPECT_EQ(Decode(it.Current()).size(), 121u);
    uint32_t offset;
    int kind;
    ASSERT_TRUE(it.Current().GetLabelRef(offset, kind));
    EXPECT_EQ(offset, 2u);
    it.Next();
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current().GetType(), 0x10e02u);
    EXPECT_EQ(Decode(it.Current()).size(), 0u);
    EXPECT_FALSE(it.Current().GetLabelRef(offset, kind));
    it.Next();
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current().GetType(), 0x10e03u);
    EXPECT_EQ(Decode(it.Current()).size(), 2u);
    it.Next();
    EXPECT_TRUE(it.AtEnd());
}

TEST(GarminRgnTest, RecordsCutByTheSectionEnd)
{
    MapSubdivision d;
    d.points = StdPoint(0x2a, 0, 1, 1);
    d.polylines = StdPoly(0x06, 0, 0, 0, EncodeGeometry({{1, 1}, {2, 2}}));
    auto map = lvtest::BuildMap({MapLevel{0, 24, {d}}});
    // The polyline's stream length claims more bytes than the data holds.
    std::string& rgn = map.rgn;
    // The polylines are the last bytes of the object, so subtracting their size finds the record;
    // the length byte follows 1 type, 3 label and 4 position bytes, hence + 8. It is changed in
    // place, without resizing the string, so addresses into the data stay valid.
    size_t lengthAt = rgn.size() - d.polylines.size() + 8;
    rgn[lengthAt] = static_cast<char>(rgn[lengthAt] + 5);
    GarminPolylineIterator it;
    it.Begin(map.image.get(), 0, 0);
    ASSERT_FALSE(it.AtEnd());
    // The iterator still stops on the damaged record, but its size is 0 and it has no points. Next
    // cannot step over a record of unknown size and goes to the end.
    EXPECT_EQ(it.Current().GetRecordSize(), 0u);
    EXPECT_EQ(Decode(it.Current()).size(), 0u);
    it.Next();
    EXPECT_TRUE(it.AtEnd());
}

} // namespace
