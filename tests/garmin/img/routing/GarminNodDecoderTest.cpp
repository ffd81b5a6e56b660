// The road-graph decoder on hand-made NOD data: arc targets by offset and through the node
// table, the length forms, headings whole and in nibbles, curve data and the look-up of
// final headings, road groups, continuation arcs, turn restrictions and boundary nodes.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/routing/GarminNodDecoder.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/NodBuilder.h"

namespace {

using lvtest::NodBuilder;
using lvtest::NodRoad;
using lvtest::NodTables;

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// A sub-image holding only the NOD bytes, which must outlive it.
struct NodImage {
    explicit NodImage(std::string bytes) : nod(std::move(bytes))
    {
        image = std::make_unique<GarminSubImage>(ImgMapName{'0', '0', '0', '0', '0', '0', '1', '6'});
        image->Attach(ImgSubFileType::Nod, ByteRange{reinterpret_cast<const uint8_t*>(nod.data()),
                                                     static_cast<uint32_t>(nod.size())});
        bound = decoder.Init(image.get());
    }
    RoutingNodeRef At(uint32_t offset) const { return decoder.NodeAt(offset); }

    std::string nod;
    std::unique_ptr<GarminSubImage> image;
    GarminNodDecoder decoder;
    bool bound = false;
};

// Group 1 (nodes A at 0, B at 32, C at 56; tables at 64) and group 2 (D at 128, E at 150;
// tables at 192). Roads of group 1: 0x10 first group, 0x20 track, 0x30 ferry, 0x40
// ordinary; group 2 has 0x20 and 0x30 and no group counts.
std::string TwoGroups()
{
    NodTables t1;
    t1.centreLon = 1000;
    t1.centreLat = 2000;
    t1.roads = {{0x10, 0x24, 0}, {0x20, 0x35, 0x21}, {0x30, 0x12, 0}, {0xC00040, 0x13, 0}};
    t1.nodeRefs = {128, 150};
    t1.firstCount = t1.trackCount = t1.ferryCount = 1;
    NodTables t2;
    t2.centreLon = 5000;
    t2.centreLat = 6000;
    t2.roads = {{0x20, 0x35, 0x21}, {0x30, 0x12, 0}};
    t2.nodeRefs = {0};
    return NodBuilder()
        .Node(0, 64, 0x40, -5, 7,
              Bytes({0x48, 0x00, 0x20, 0x00, 0x50, 0x40,                     // to B, 10-bit length 256 + 0x50
                     0xB8, 0x40, 0x01, 0x85, 0x02, 0x80,                     // to node table 0, long length
                     0xB8, 0xFF, 0x01, 0x02, 0xC5, 0x01, 0x02, 0xC0, 0x21})) // table index from the next byte
        .Node(32, 64, 0x40, 0, 0,
              Bytes({0xC0, 0x3F, 0xE0, 0x00, 0x10, 0x5A, // nibble mode, back to A
                     0x40, 0x00, 0x18, 0x20,             // same road and direction: a continuation
                     0x80, 0x80, 0x18, 0x03, 0x30}))     // to C, road 3
        .Node(56, 64, 0x00, 1, 1, "")
        .Tables(64, t1)
        .Node(128, 192, 0x60, 300, -400, Bytes({0x00, 0xC0, 0x00, 0x05, 0x11}))
        .Node(150, 192, 0x40, 1, -1,
              Bytes({0x40, 0x3F, 0xEA, 0x01, 0x07, 0x50,                     // back 22 bytes to D
                     0xB8, 0xC0, 0x01, 0xF0, 0x45, 0x04, 0x90, 0x05, 0x77})) // 70000 units, 2-byte curve
        .Tables(192, t2)
        .Build();
}

TEST(GarminNodDecoderTest, BindsOnlyToNodData)
{
    GarminNodDecoder decoder;
    EXPECT_FALSE(decoder.Init(nullptr));
    GarminSubImage empty(ImgMapName{'0', '0', '0', '0', '0', '0', '0', '1'});
    EXPECT_FALSE(decoder.Init(&empty));
    EXPECT_FALSE(NodImage(std::string(126, '\0')).bound);
    NodImage minimal(std::string(127, '\0'));
    EXPECT_TRUE(minimal.bound);
    EXPECT_EQ(minimal.decoder.GetBoundaryCount(), 0u);
    RoutingEdge edges[4];
    EXPECT_EQ(minimal.decoder.DecodeNode(minimal.At(0), edges, 4), 0u);
}

TEST(GarminNodDecoderTest, ArcsOfANode)
{
    NodImage map(TwoGroups());
    ASSERT_TRUE(map.bound);
    RoutingEdge e[8];
    ASSERT_EQ(map.decoder.DecodeNode(map.At(0), e, 8), 3u);
    struct Want {
        uint32_t target;
        uint16_t length;
        uint32_t roadRef;
        uint8_t info, access, initial, final, flags, roadIndex;
    } want[] = {
        {32, 336, 0x10, 0x24, 0, 0x40, 0x40, 0x48, 0},     // first group, direction bit
        {128, 133, 0x20, 0x35, 0x21, 0x80, 0x80, 0x02, 1}, // track
        {150, 32837, 0x30, 0x12, 0, 0xC0, 0xD0, 0x14, 2},  // ferry with curve data: E's arc back, minus 128
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].source, map.At(0));
        EXPECT_EQ(e[i].target, map.At(want[i].target));
        EXPECT_EQ(e[i].length.units, want[i].length);
        EXPECT_EQ(e[i].roadRef, want[i].roadRef);
        EXPECT_EQ(e[i].roadInfo, want[i].info);
        EXPECT_EQ(e[i].access, want[i].access);
        EXPECT_EQ(e[i].initialHeading, want[i].initial);
        EXPECT_EQ(e[i].finalHeading, want[i].final);
        EXPECT_EQ(e[i].flags, want[i].flags);
        EXPECT_EQ(e[i].roadIndex, want[i].roadIndex);
        EXPECT_EQ(e[i].restrictionCount, 0u);
    }
    // Without the look-up the final heading of a curved arc is its curve value (0x21 × 8).
    ASSERT_EQ(map.decoder.DecodeNode(map.At(0), e, 8, GarminNodDecoder::kNoHeadingLookup), 3u);
    EXPECT_EQ(e[2].finalHeading, 0x08);
    // The count goes on past the capacity.
    RoutingEdge one[1];
    EXPECT_EQ(map.decoder.DecodeNode(map.At(0), one, 1), 3u);
    EXPECT_EQ(one[0].target, map.At(32));
    EXPECT_EQ(map.decoder.DecodeNode(map.At(0), nullptr, 0), 3u);
}

TEST(GarminNodDecoderTest, NibbleHeadingsContinuationsAndBackwardOffsets)
{
    NodImage map(TwoGroups());
    RoutingEdge e[8];
    // B: the second arc continues the first (same road, same direction) and is left out.
    ASSERT_EQ(map.decoder.DecodeNode(map.At(32), e, 8), 2u);
    EXPECT_EQ(e[0].target, map.At(0)); // 14-bit offset 0x3FE0 is -32
    EXPECT_EQ(e[0].initialHeading, 0xA0);
    EXPECT_EQ(e[1].target, map.At(56));
    EXPECT_EQ(e[1].initialHeading, 0x50); // the high nibble of the same byte
    EXPECT_EQ(e[1].roadRef, 0x40u);       // flag bits above the 22 bits are dropped
    EXPECT_EQ(e[1].length.units, 0x30);
    // E: a length of 70000 units saturates; a curve byte without its top bits takes the next byte.
    ASSERT_EQ(map.decoder.DecodeNode(map.At(150), e, 8), 2u);
    EXPECT_EQ(e[0].target, map.At(128));
    EXPECT_EQ(e[1].target, map.At(0));
    EXPECT_EQ(e[1].length.units, 0xFFFF);
    EXPECT_EQ(e[1].finalHeading, 0x77); // A has no arc back on road 0x30 in the other direction
    EXPECT_EQ(e[0].flags, 0x08);        // no group counts: no group bits
    // C has no arcs.
    EXPECT_EQ(map.decoder.DecodeNode(map.At(56), e, 8), 0u);
}

TEST(GarminNodDecoderTest, NodePositions)
{
    NodImage map(TwoGroups());
    int32_t lat, lon;
    ASSERT_TRUE(map.decoder.GetNodePositionUnits(map.At(0), lat, lon));
    EXPECT_EQ(lat, 2007);
    EXPECT_EQ(lon, 995);
    ASSERT_TRUE(map.decoder.GetNodePositionUnits(map.At(128), lat, lon)); // long form
    EXPECT_EQ(lat, 5600);
    EXPECT_EQ(lon, 5300);
    double latitude, longitude;
    ASSERT_TRUE(map.decoder.GetNodePosition(map.At(150), latitude, longitude));
    EXPECT_DOUBLE_EQ(latitude, 5999 * 360.0 / 16777216.0);
    EXPECT_DOUBLE_EQ(longitude, 5001 * 360.0 / 16777216.0);
    EXPECT_FALSE(map.decoder.GetNodePositionUnits(RoutingNodeRef(), lat, lon));
    EXPECT_FALSE(map.decoder.Contains(kRoutingGoalPoint));
    EXPECT_EQ(map.decoder.NodeAt(100000), RoutingNodeRef());
    EXPECT_EQ(map.decoder.OffsetOf(map.At(150)), 150u);
}

// Via node V at 0 with arcs to T (roads 0x200 and 0x300) and F (road 0x100); F at 32, T
// at 44; tables at 64. Restriction records: 0 forbids F -0x100-> V -0x200-> T except for
// bicycles, 12 names only two nodes, 20 forbids F -0x300-> V -0x200-> T through the node table.
std::string Restricted(const std::string& references, size_t tableSize = 0)
{
    NodTables t;
    t.roads = {{0x100, 0x22, 0}, {0x200, 0x22, 0}, {0x300, 0x22, 0}};
    t.nodeRefs = {32};
    t.restrictions = Bytes({0x00, 0x48, 0x00, 0x20, 0x20, 0x80, 0x40, 0x80, 0x14, 0x80, 0x00, 0x01, // 0
                            0x00, 0x20, 0x00, 0x20, 0x80, 0x40, 0x80, 0x00,                         // 12
                            0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x80, 0x14, 0x80, 0x02, 0x01});     // 20
    if (tableSize > t.restrictions.size())
        t.restrictions.resize(tableSize, '\0');
    return NodBuilder()
        .Node(0, 64, 0x50, 0, 0,
              Bytes({0x40, 0x00, 0x2C, 0x01, 0x10, 0x00,  // to T on 0x200
                     0x80, 0x00, 0x20, 0x00, 0x10, 0x80,  // to F on 0x100
                     0x80, 0x80, 0x2C, 0x02, 0x10, 0x10}) // to T on 0x300
                  + references)
        .Node(32, 64, 0x00, 0, 0, "")
        .Node(44, 64, 0x00, 0, 0, "")
        .Tables(64, t)
        .Build();
}

TEST(GarminNodDecoderTest, TurnRestrictions)
{
    NodImage map(Restricted(Bytes({0x00, 0x0C, 0x94})));
    RoutingEdge e[8];
    ASSERT_EQ(map.decoder.DecodeNode(map.At(0), e, 8), 3u);
    ASSERT_EQ(e[0].restrictionCount, 2u);
    EXPECT_EQ(e[0].restrictions[0].fromNode, map.At(32));
    EXPECT_EQ(e[0].restrictions[0].fromRoad, 0x100u);
    EXPECT_EQ(e[0].restrictions[0].exemptions, TurnRestrictionEntry::kBicyclesExempt);
    EXPECT_EQ(e[0].restrictions[1].fromNode, map.At(32));
    EXPECT_EQ(e[0].restrictions[1].fromRoad, 0x300u);
    EXPECT_EQ(e[0].restrictions[1].exemptions, 0);
    EXPECT_EQ(e[1].restrictionCount, 0u);
    EXPECT_EQ(e[2].restrictionCount, 0u); // also to T, but on another road
    ASSERT_EQ(map.decoder.DecodeNode(map.At(0), e, 8, GarminNodDecoder::kNoRestrictions), 3u);
    EXPECT_EQ(e[0].restrictionCount, 0u);
}

TEST(GarminNodDecoderTest, RestrictionReferenceForms)
{
    // Nine references to record 0: an edge holds eight.
    NodImage nine(Restricted(std::string(8, '\0') + Bytes({0x80})));
    RoutingEdge e[8];
    ASSERT_EQ(nine.decoder.DecodeNode(nine.At(0), e, 8), 3u);
    EXPECT_EQ(e[0].restrictionCount, 8u);
    // A table of 0x80 bytes or more takes two-byte references.
    NodImage wide(Restricted(Bytes({0x00, 0x00, 0x14, 0x80}), 0x80));
    ASSERT_EQ(wide.decoder.DecodeNode(wide.At(0), e, 8), 3u);
    ASSERT_EQ(e[0].restrictionCount, 2u);
    EXPECT_EQ(e[0].restrictions[1].fromRoad, 0x300u);
    // A table of 0x8000 bytes or more is not read.
    NodImage huge(Restricted(Bytes({0x00, 0x00, 0x14, 0x80}), 0x8000));
    ASSERT_EQ(huge.decoder.DecodeNode(huge.At(0), e, 8), 3u);
    EXPECT_EQ(e[0].restrictionCount, 0u);
    // Restrictions are attached to the stored edges only.
    NodImage once(Restricted(Bytes({0x80})));
    ASSERT_EQ(once.decoder.DecodeNode(once.At(0), e, 1), 3u);
    EXPECT_EQ(e[0].restrictionCount, 1u);
}

// Nodes at 0 (2000, 1000) and 8 (2000, 1005), tables at 64.
std::string WithBoundary(bool biased, int32_t firstLat = 2000)
{
    NodTables t;
    t.centreLat = 2000;
    t.centreLon = 1000;
    return NodBuilder()
        .Node(0, 64, 0x08, 0, 0, "")
        .Node(8, 64, 0x08, 5, 0, "")
        .Tables(64, t)
        .Boundary(1000, firstLat, 0, biased)
        .Boundary(1005, 2000, 8, biased)
        .Build();
}

TEST(GarminNodDecoderTest, BoundaryNodes)
{
    for (bool biased : {false, true}) {
        SCOPED_TRACE(biased);
        NodImage map(WithBoundary(biased));
        EXPECT_EQ(map.decoder.HasBiasedBoundaryLatitude(), biased);
        ASSERT_EQ(map.decoder.GetBoundaryCount(), 2u);
        RoutingNodeRef node;
        double lat, lon;
        ASSERT_TRUE(map.decoder.GetBoundaryNode(1, &node, lat, lon));
        EXPECT_EQ(node, map.At(8));
        EXPECT_DOUBLE_EQ(lat, 2000 * 360.0 / 16777216.0);
        EXPECT_DOUBLE_EQ(lon, 1005 * 360.0 / 16777216.0);
        EXPECT_TRUE(map.decoder.GetBoundaryNode(0, nullptr, lat, lon));
        EXPECT_FALSE(map.decoder.GetBoundaryNode(2, &node, lat, lon));
        EXPECT_EQ(map.decoder.FindBoundaryNode(2000, 1000), map.At(0));
        EXPECT_EQ(map.decoder.FindBoundaryNode(2000, 1005), map.At(8));
        EXPECT_EQ(map.decoder.FindBoundaryNode(2001, 1005), RoutingNodeRef());
        EXPECT_EQ(map.decoder.FindBoundaryNode(2000, 1003), RoutingNodeRef());
        EXPECT_TRUE(map.decoder.IsBoundaryNode(map.At(8)));
    }
    // Biased by anything but exactly half the circle: the signed form stays.
    NodImage offByOne(WithBoundary(true, 2001));
    EXPECT_FALSE(offByOne.decoder.HasBiasedBoundaryLatitude());
}

} // namespace
