// The router's turn costs and its budget setting, as tables: the worked examples of
// turning onto faster roads, junctions with several roads, U-turns and restrictions, and
// the texts of "RoutingMaxFrameBytes".
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/PathProfileMountainbike.h"
#include "garmin/img/routing/PathProfileRacebike.h"

namespace {

// Feeds hand-made edges to the static turn cost function and literal texts to the budget parser,
// so no map file is needed. In the first test each table row gives an arriving edge, a leaving
// edge and a profile; the loop builds the edge list of the junction around them and compares the
// cost. The second test parses texts directly, then passes two of them through a router's
// diagnostics settings to see the budget that results.
constexpr uint32_t kNo = GarminRouter::kForbidden;
const RoutingNodeRef kA{0x1000}, kB{0x2000}, kC{0x3000};

// Every edge gets the same length, so differences in cost between rows cannot come from it. The
// road reference matters as identity: two edges with the same value count as one road.
RoutingEdge Edge(RoutingNodeRef source, RoutingNodeRef target, unsigned roadClass, unsigned speed,
                 uint32_t roadRef, uint8_t heading, uint8_t flags = 0, uint8_t access = 0)
{
    RoutingEdge e;
    e.source = source;
    e.target = target;
    // Class sits in the high nibble and speed in the low one: class 3 with speed 5 gives 0x35. A
    // speed above 15 would spill into the class.
    e.roadInfo = static_cast<uint8_t>((roadClass << 4) | speed);
    e.access = access;
    // One heading serves both ends, as on a straight road. A full circle is 256 steps clockwise,
    // and arriving edges here all have heading 0, so the leaving heading is the turn itself: 64 is
    // a right angle to the right, 192 to the left, 240 a slight left.
    e.initialHeading = e.finalHeading = heading;
    e.flags = flags;
    e.roadRef = roadRef;
    e.length.units = 10;
    return e;
}

enum Profile { Car, Race, Mtb, Foot };

// The caller owns the profile. Foot is reached through the default branch, so a new enumerator
// without its own case would silently be tested as a pedestrian.
std::unique_ptr<IPathProfile> Make(Profile p)
{
    switch (p) {
    case Car:
        return std::make_unique<PathProfileCar>();
    case Race:
        return std::make_unique<PathProfileRacebike>();
    case Mtb:
        return std::make_unique<PathProfileMountainbike>();
    default:
        return std::make_unique<PathProfileFoot>();
    }
}

// The two edges must meet: the target of `in` is the source of `out`, here node B.
struct TurnRow {
    const char* what;
    Profile profile;
    RoutingEdge in;
    RoutingEdge out;
    unsigned others; // further edges at the node, as fast as `in`
    uint32_t cost;
};

TEST(GarminRouterTurnCost, Table)
{
    constexpr uint8_t kNoWalk = RoutingEdge::kNoPedestrians;
    const uint8_t kDir = RoutingEdge::kDirection;
    RoutingEdge restricted = Edge(kB, kC, 0, 2, 3, 0);
    // The entry sits on the leaving edge and names where the driver comes from: node A on road 1.
    // Arriving from A on road 9 therefore leaves the turn free.
    restricted.restrictions[0] = TurnRestrictionEntry{kA, 1, TurnRestrictionEntry::kBicyclesExempt};
    restricted.restrictionCount = 1;
    // It also starts at node A but carries no road, so the entry for road 1 does not apply to it.
    RoutingEdge connector = Edge(kA, kB, 0, 0, RoutingEdge::kNoRoad, 0, RoutingEdge::kConnector);
    const TurnRow rows[] = {
        // Onto a faster road (speed 2 to 4): not symmetric, a slight left costs as a sharp one.
        {"faster, straight on", Car, Edge(kA, kB, 1, 2, 1, 0), Edge(kB, kC, 1, 4, 2, 0), 0, 5},
        {"faster, right angle right", Car, Edge(kA, kB, 1, 2, 1, 0), Edge(kB, kC, 1, 4, 2, 64), 0, 10},
        {"faster, right angle left", Car, Edge(kA, kB, 1, 2, 1, 0), Edge(kB, kC, 1, 4, 2, 192), 0, 14},
        {"faster, sharply back", Car, Edge(kA, kB, 1, 2, 1, 0), Edge(kB, kC, 1, 4, 2, 128), 0, 14},
        {"faster, slight left", Car, Edge(kA, kB, 1, 2, 1, 0), Edge(kB, kC, 1, 4, 2, 240), 0, 14},
        // A junction with three other roads at least as fast as the incoming one.
        {"junction, right angle", Car, Edge(kA, kB, 1, 3, 1, 0), Edge(kB, kC, 1, 3, 2, 64), 3, 14},
        {"junction, straight on", Car, Edge(kA, kB, 1, 3, 1, 0), Edge(kB, kC, 1, 3, 2, 0), 3, 9},
        {"one other road is free", Car, Edge(kA, kB, 1, 3, 1, 0), Edge(kB, kC, 1, 3, 2, 64), 1, 0},
        // A U-turn between one-way carriageways of class 3 barring pedestrians.
        {"carriageway U-turn, car", Car, Edge(kA, kB, 3, 5, 1, 0, kDir, kNoWalk),
         Edge(kB, kC, 3, 5, 2, 128, kDir, kNoWalk), 0, kNo},
        {"carriageway U-turn, pedestrian", Foot, Edge(kA, kB, 3, 5, 1, 0, kDir, kNoWalk),
         Edge(kB, kC, 3, 5, 2, 128, kDir, kNoWalk), 0, 0},
        {"carriageway open to walkers", Car, Edge(kA, kB, 3, 5, 1, 0, kDir),
         Edge(kB, kC, 3, 5, 2, 128, kDir, kNoWalk), 0, 0},
        // Back on the same road.
        {"same road back, car", Car, Edge(kA, kB, 0, 2, 7, 0, kDir), Edge(kB, kA, 0, 2, 7, 128), 0, kNo},
        {"same road back, mountain bike", Mtb, Edge(kA, kB, 0, 2, 7, 0, kDir), Edge(kB, kA, 0, 2, 7, 128), 0,
         20},
        // Restrictions: from node A on road 1 onto the restricted edge; bicycles exempt.
        {"restricted, car", Car, Edge(kA, kB, 0, 2, 1, 0), restricted, 0, kNo},
        {"restricted, racing bike", Race, Edge(kA, kB, 0, 2, 1, 0), restricted, 0, 0},
        {"restriction from another road", Car, Edge(kA, kB, 0, 2, 9, 0), restricted, 0, 0},
        {"zero-length connector", Car, connector, restricted, 0, 0},
        {"first road group arrives free", Car, Edge(kA, kB, 1, 2, 1, 0, RoutingEdge::kFirstGroup),
         Edge(kB, kC, 1, 4, 2, 64), 0, 0},
    };
    for (const TurnRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Room for the leaving edge and at most three others; a row with more needs a larger
        // array.
        RoutingEdge edges[4];
        edges[0] = row.out;
        for (unsigned i = 0; i < row.others; ++i)
            edges[1 + i] = Edge(kB, RoutingNodeRef(0x4000 + i), 1, 7, 20 + i, 0);
        // The leaving edge is passed as an element of the array itself, and the count includes it.
        EXPECT_EQ(GarminRouter::TurnCost(row.in, edges[0], edges, 1 + row.others, *Make(row.profile)),
                  row.cost);
    }
}

TEST(GarminRouterBudget, FrameBytesTexts)
{
    // Suffixes multiply by powers of 1024, and one space may precede them. Lower-case k works but
    // m does not, so "2 m" stays 2. Values beyond 32 bits give 0: "4G" is exactly one too many,
    // while 4294967295 still fits.
    const struct {
        const wchar_t* text;
        uint32_t bytes;
    } rows[] = {
        {L"64 K", 65536}, {L"64k", 65536},    {L"3M", 3u << 20}, {L"1 G", 1u << 30},
        {L"4G", 0},       {L"5000000000", 0}, {L"2 m", 2},       {L"12x", 12},
        {L"", 0},         {L"K", 0},          {L" 100", 100},    {L"4294967295", 0xFFFFFFFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text, row.text + std::wcslen(row.text)));
        EXPECT_EQ(GarminRouter::ParseFrameBytes(row.text), row.bytes);
    }
    GarminRouter router;
    router.SetDiagnostics(L"", L"64 K");
    // 65536 bytes divided by 36 bytes a record is 1820, rounded down.
    EXPECT_EQ(router.GetFrameBudgetBytes() / GarminRouter::kRecordBytes, 1820u);
    // This text parses to 0, yet the router must still end up with a budget. Its size depends on
    // the machine, so only non-zero is checked.
    router.SetDiagnostics(L"", L"5000000000");
    EXPECT_GT(router.GetFrameBudgetBytes(), 0u); // half of the memory available
}

} // namespace
