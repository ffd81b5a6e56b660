// The cost rules of the six routing profiles, as tables: one row per edge kind and
// profile with the cost it must get, and one row per profile with its name, restriction
// exemptions, reversal and turn-cost answers.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/routing/PathProfileCar.h"
#include "garmin/img/routing/PathProfileCitybike.h"
#include "garmin/img/routing/PathProfileDefault.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/PathProfileMountainbike.h"
#include "garmin/img/routing/PathProfileRacebike.h"

namespace {

// Checks the routing profiles against tables of edges and rules. Make turns a Kind and an option
// mask into a profile behind IPathProfile; the edge test copies each CostRow into a RoutingEdge,
// asks a new profile for its cost and compares the answer with the row. The rule test does the
// same with one RuleRow per Kind, and two smaller tests cover the largest car cost and the
// decoding of option bits. The enumerators also index kKindNames, so both lists must keep the same
// order.
enum Kind { Car, Race, Mtb, City, Foot, Default };
// Indexed by Kind. An enumerator added without a name here would shift the trace labels or read
// past the end.
const char* const kKindNames[] = {"car", "racebike", "mountainbike", "citybike", "foot", "default"};

// The caller owns the new profile. The flags go unchanged to the constructor, so a row's options
// reach the profile as they stand in the table.
std::unique_ptr<IPathProfile> Make(Kind kind, uint32_t flags)
{
    switch (kind) {
    case Car:
        return std::make_unique<PathProfileCar>(flags);
    case Race:
        return std::make_unique<PathProfileRacebike>(flags);
    case Mtb:
        return std::make_unique<PathProfileMountainbike>(flags);
    case City:
        return std::make_unique<PathProfileCitybike>(flags);
    case Foot:
        return std::make_unique<PathProfileFoot>(flags);
    // Serves Default and also any value without a case of its own, so a new Kind needs a case
    // above or its rows would be checked against the default profile.
    default:
        return std::make_unique<PathProfileDefault>(flags);
    }
}

// Edge attributes in a row: road info and access bytes, then flags.
constexpr uint8_t kOneWay = RoutingEdge::kOneWay, kToll = RoutingEdge::kToll;
// These go in the access byte and may be combined: kNoBike | kNoFoot closes an edge to the
// mountain bike and the city bike, while kNoBike alone leaves it open at ten times the length (7
// becomes 70).
constexpr uint8_t kNoCar = RoutingEdge::kNoCars, kNoFoot = RoutingEdge::kNoPedestrians,
                  kNoBike = RoutingEdge::kNoBicycles;
// These go in the flags byte. A one-way row without kDir stands for travel against the road: class
// 2, speed 4, length 100 costs a car -1 without the bit and 200 with it.
constexpr uint8_t kTrack = RoutingEdge::kTrack, kFerry = RoutingEdge::kFerry, kDir = RoutingEdge::kDirection;
// RoutingProfileFlags
constexpr uint32_t kNoFerries = 1, kNoTolls = 2, kNoTracks = 4;

// Packs the class from bit 4 up and the speed below it, then ORs in flags such as kOneWay or
// kToll: Info(2, 4) is 0x24. Nothing is range checked, so a speed above 15 would spill into the
// class.
constexpr uint8_t Info(unsigned roadClass, unsigned speed, uint8_t extra = 0)
{
    return static_cast<uint8_t>((roadClass << 4) | speed | extra);
}

// Rows are filled by position, so a change in the order of the fields has to be carried through
// the whole table.
struct CostRow {
    Kind kind;
    uint32_t options;
    uint8_t roadInfo, access, flags;
    // An odd length such as 7 shows the rounding: 7 x 5 / 2 is 17 for a car at speed 3, where
    // length 10 gives an exact 25.
    uint16_t length;
    // Signed because -1 means that the profile may not use the edge at all.
    int32_t cost;
    const char* what;
};

// Every edge has the direction bit set unless the row is about one-way roads.
const CostRow kCosts[] = {
    // car
    {Car, 0, Info(2, 4, kOneWay), 0, 0, 100, -1, "against a one-way road"},
    {Car, 0, Info(2, 4, kOneWay), 0, kDir, 100, 200, "along a one-way road"},
    {Car, 0, Info(2, 4), kNoCar, kDir, 100, -1, "closed to cars"},
    {Car, 0, Info(3, 7), 0, kTrack | kDir, 10, 500, "a track, even on a fast road"},
    {Car, kNoTracks, Info(3, 7), 0, kTrack | kDir, 10, -1, "a track with no tracks"},
    {Car, kNoFerries, Info(1, 3), 0, kFerry | kDir, 10, -1, "a ferry with no ferries"},
    {Car, kNoTolls, Info(1, 3, kToll), 0, kDir, 10, -1, "a toll road with no toll roads"},
    {Car, 0, Info(1, 3, kToll), 0, kDir, 10, 25, "a toll road"},
    {Car, 0, Info(0, 7), 0, kDir, 10, 150, "road class 0"},
    {Car, 0, Info(4, 7, kOneWay), 0, kDir, 10, 10, "a one-way road of class 4"},
    {Car, 0, Info(4, 7), 0, kDir, 7, 10, "a two-way road of class 4, speed 7"},
    {Car, 0, Info(1, 0), 0, kDir, 7, 84, "speed 0"},
    {Car, 0, Info(1, 1), 0, kDir, 7, 42, "speed 1"},
    {Car, 0, Info(1, 2), 0, kDir, 7, 21, "speed 2"},
    {Car, 0, Info(1, 3), 0, kDir, 7, 17, "speed 3: 5 L / 2"},
    {Car, 0, Info(1, 4), 0, kDir, 7, 14, "speed 4"},
    {Car, 0, Info(1, 5), 0, kDir, 7, 14, "speed 5"},
    {Car, 0, Info(1, 6), 0, kDir, 7, 10, "speed 6: 3 L / 2"},
    {Car, 0, Info(1, 7), 0, kDir, 7, 10, "speed 7"},
    // racing bike
    {Race, 0, Info(2, 3, kOneWay), 0, 0, 10, -1, "against a one-way road"},
    {Race, 0, Info(2, 3), 0, kTrack | kDir, 10, -1, "a track without the option"},
    {Race, kNoFerries, Info(2, 3), 0, kFerry | kDir, 10, -1, "a ferry with no ferries"},
    {Race, 0, Info(2, 3), 0, kFerry | kDir, 10, 10, "a ferry"},
    {Race, kNoTolls, Info(2, 3, kToll), 0, kDir, 10, -1, "a toll road with no toll roads"},
    {Race, 0, Info(2, 3), kNoBike, kDir, 10, -1, "closed to bicycles"},
    {Race, 0, Info(4, 3), 0, kDir, 10, 100, "road class above 3"},
    {Race, 0, Info(1, 0), 0, kDir, 7, 35, "speed 0"},
    {Race, 0, Info(0, 1), 0, kDir, 7, 14, "speed 1 on class 0"},
    {Race, 0, Info(1, 1), 0, kDir, 7, 10, "speed 1 on class 1"},
    {Race, 0, Info(1, 2), 0, kDir, 7, 7, "speed 2"},
    {Race, 0, Info(1, 3), 0, kDir, 7, 7, "speed 3"},
    {Race, 0, Info(1, 4), 0, kDir, 7, 10, "speed 4"},
    {Race, 0, Info(1, 5), 0, kDir, 7, 21, "speed 5"},
    {Race, 0, Info(1, 6), 0, kDir, 7, 70, "speed 6"},
    {Race, 0, Info(1, 7), 0, kDir, 7, -1, "speed 7"},
    // mountain bike
    {Mtb, 0, Info(1, 3, kOneWay), 0, 0, 7, -1, "against a one-way road"},
    {Mtb, 0, Info(4, 3), 0, kDir, 7, -1, "road class above 3"},
    {Mtb, kNoTracks, Info(0, 1), 0, kTrack | kDir, 7, -1, "a track with no tracks"},
    {Mtb, 0, Info(1, 3), kNoBike, kDir, 7, 70, "pushed where bicycles are barred"},
    {Mtb, 0, Info(1, 3), kNoBike | kNoFoot, kDir, 7, -1, "closed to bicycles and pedestrians"},
    {Mtb, 0, Info(0, 6), 0, kTrack | kDir, 7, 7, "a track"},
    {Mtb, 0, Info(1, 0), 0, kDir, 7, 42, "speed 0"},
    {Mtb, 0, Info(1, 1), 0, kDir, 7, 14, "speed 1"},
    {Mtb, 0, Info(1, 3), 0, kDir, 7, 14, "speed 3"},
    {Mtb, 0, Info(1, 4), 0, kDir, 7, 20, "speed 4: (3 L / 2) x 2"},
    {Mtb, 0, Info(1, 5), 0, kDir, 7, 42, "speed 5"},
    {Mtb, 0, Info(1, 6), 0, kDir, 7, 140, "speed 6"},
    {Mtb, 0, Info(1, 7), 0, kDir, 7, -1, "speed 7"},
    // city bike
    {City, 0, Info(1, 3), 0, kDir, 7, 8, "paved, speed 3, class 1: (12 x 7) / 10"},
    {City, 0, Info(1, 3, kOneWay), 0, 0, 7, -1, "against a one-way road"},
    {City, 0, Info(4, 3), 0, kDir, 7, -1, "road class above 3"},
    {City, kNoTolls, Info(1, 3, kToll), 0, kDir, 7, -1, "a toll road with no toll roads"},
    {City, 0, Info(1, 3), kNoBike, kDir, 7, 70, "pushed where bicycles are barred"},
    {City, 0, Info(1, 3), kNoBike | kNoFoot, kDir, 7, -1, "closed to bicycles and pedestrians"},
    {City, 0, Info(0, 0), 0, kTrack | kDir, 10, 30, "track, speed 0, class 0"},
    {City, 0, Info(3, 0), 0, kTrack | kDir, 10, 25, "track, speed 0, class 3"},
    {City, 0, Info(2, 6), 0, kTrack | kDir, 10, 25, "track, speed 6"},
    {City, 0, Info(0, 0), 0, kDir, 10, 15, "paved, speed 0, class 0"},
    {City, 0, Info(1, 1), 0, kDir, 10, 10, "paved, speed 1, class 1"},
    {City, 0, Info(3, 2), 0, kDir, 10, 17, "paved, speed 2, class 3"},
    {City, 0, Info(3, 4), 0, kDir, 10, 25, "paved, speed 4, class 3"},
    {City, 0, Info(1, 5), 0, kDir, 10, 23, "paved, speed 5, class 1"},
    {City, 0, Info(3, 6), 0, kDir, 10, 30, "paved, speed 6, class 3"},
    {City, 0, Info(0, 7), 0, kDir, 10, -1, "speed 7"},
    {City, 0, Info(0, 7), 0, kTrack | kDir, 10, -1, "track, speed 7"},
    // pedestrian
    {Foot, 0, Info(0, 2), kNoFoot, kDir, 7, -1, "closed to pedestrians"},
    {Foot, kNoTracks, Info(0, 1), 0, kTrack | kDir, 7, -1, "a track with no tracks"},
    {Foot, 0, Info(0, 1), 0, kTrack | kDir, 7, 7, "a track"},
    {Foot, kNoFerries, Info(3, 1), 0, kFerry | kDir, 7, -1, "a ferry with no ferries"},
    {Foot, 0, Info(4, 1), 0, kFerry | kDir, 7, 7, "a ferry, whatever the road class"},
    {Foot, kNoTolls, Info(0, 2, kToll | kOneWay), kNoCar | kNoBike, 0, 7, 7,
     "against a one-way toll road closed to cars and bicycles"},
    {Foot, 0, Info(1, 2), 0, kDir, 7, 14, "road class 1"},
    {Foot, 0, Info(2, 2), 0, kDir, 7, 70, "road class 2"},
    {Foot, 0, Info(3, 2), 0, kDir, 7, 70, "road class 3"},
    {Foot, 0, Info(4, 2), 0, kDir, 7, -1, "road class 4"},
    {Foot, 0, Info(5, 2), 0, kDir, 7, 7, "road class 5"},
    {Foot, 0, Info(7, 2), 0, kDir, 7, 7, "road class 7"},
    // default
    {Default, kNoFerries | kNoTolls | kNoTracks, Info(4, 7, kOneWay | kToll), 0xFF, kTrack | kFerry, 9, 9,
     "anything at its length"},
    {Default, 0, Info(0, 0), 0, 0, 65535, 65535, "the longest edge"},
};

// Each row gets its own edge and profile, so no option or byte carries over to the next. A failed
// expectation doesn't stop the loop, so one run reports all the rows that differ.
TEST(PathProfileTest, EdgeCosts)
{
    for (const CostRow& row : kCosts) {
        SCOPED_TRACE(std::string(kKindNames[row.kind]) + ": " + row.what);
        RoutingEdge edge;
        edge.roadInfo = row.roadInfo;
        edge.access = row.access;
        edge.flags = row.flags;
        edge.length.units = row.length;
        EXPECT_EQ(Make(row.kind, row.options)->GetEdgeCost(edge), row.cost);
    }
}

// The largest factor on the longest edge still fits the cost.
TEST(PathProfileTest, LongestEdgeOnTheSlowestTrackFits)
{
    // A car pays 50 times the length on a track (10 becomes 500 in the table), so 65535 gives
    // 3276750: too much for 16 bits, well inside int32_t.
    RoutingEdge edge;
    edge.length.units = 0xFFFF;
    edge.flags = kTrack | kDir;
    // Speed 7 costs a car about 1.5 times the length on an ordinary class 1 road, so the factor of
    // 50 can come only from the track flag.
    edge.roadInfo = Info(2, 7);
    EXPECT_EQ(PathProfileCar().GetEdgeCost(edge), 50 * 0xFFFF);
}

struct RuleRow {
    Kind kind;
    // Null means that GetName must return a null pointer, not an empty string.
    const wchar_t* name;
    // Expected answers for a restriction that exempts cars, one that exempts bicycles and one that
    // exempts nobody. A profile with true in the last column, such as the pedestrian, isn't bound
    // even by a restriction without exemptions.
    bool carsExempt, bicyclesExempt, neitherExempt;
    bool reversal, noTurnCosts;
};

const RuleRow kRules[] = {
    {Car, L"Car", true, false, false, false, false},
    {Race, L"RacingBike", false, true, false, false, false},
    {Mtb, L"MoutainBike", true, true, true, true, false},
    {City, L"CityBike", false, true, false, true, false},
    {Foot, L"Pedestrian", true, true, true, true, true},
    {Default, nullptr, false, false, false, false, false},
};

TEST(PathProfileTest, NamesRestrictionsAndTurns)
{
    for (const RuleRow& row : kRules) {
        SCOPED_TRACE(kKindNames[row.kind]);
        auto profile = Make(row.kind, kNoFerries | kNoTolls | kNoTracks);
        if (row.name)
            EXPECT_STREQ(profile->GetName(), row.name);
        else
            EXPECT_EQ(profile->GetName(), nullptr);
        TurnRestrictionEntry entry;
        entry.exemptions = TurnRestrictionEntry::kCarsExempt;
        EXPECT_EQ(profile->IsExemptFromRestriction(entry), row.carsExempt);
        // Assignment replaces the earlier bit, so the entry now exempts bicycles only; ORing it in
        // would let the car pass as well.
        entry.exemptions = TurnRestrictionEntry::kBicyclesExempt;
        EXPECT_EQ(profile->IsExemptFromRestriction(entry), row.bicyclesExempt);
        entry.exemptions = 0;
        EXPECT_EQ(profile->IsExemptFromRestriction(entry), row.neitherExempt);
        EXPECT_EQ(profile->AllowsReversal(), row.reversal);
        EXPECT_EQ(profile->IgnoresTurnCosts(), row.noTurnCosts);
    }
}

TEST(PathProfileTest, OptionsFromRoutingProfileFlags)
{
    // The columns run tracks, ferry, tolls while the bits run ferries 1, tolls 2, tracks 4, so
    // flag 1 sets the middle column. The last row, 0xF8, sets only higher bits, which must switch
    // nothing on.
    struct {
        uint32_t flags;
        bool tracks, ferry, tolls;
    } rows[] = {{0, false, false, false}, {1, false, true, false}, {2, false, false, true},
                {4, true, false, false},  {7, true, true, true},   {0xF8, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        PathProfileDefault profile(row.flags);
        EXPECT_EQ(profile.noTracks, row.tracks);
        EXPECT_EQ(profile.noFerry, row.ferry);
        EXPECT_EQ(profile.noTollRoads, row.tolls);
    }
}

} // namespace
