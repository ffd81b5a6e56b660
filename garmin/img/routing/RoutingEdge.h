// One arc of a Garmin road graph as the router sees it: where it starts and ends, its
// length, what kind of road it runs on and the turn restrictions that forbid entering it.
// The node decoder fills arrays of these in place; the router makes the same record for
// the connectors from its start and to its goal point.
#pragma once

#include <compare>
#include <cstdint>

// The router's unit of length and cost, in metres.
inline constexpr double kRoutingUnitMetres = 4.8;

// A node of the road graph: the address of its record inside the loaded NOD data, so
// unique over every loaded map and never 0 or 1. The router names its start point 0 and
// its goal point 1; a default-made reference is 0, which also means "no node" where a
// look-up fails.
class RoutingNodeRef {
public:
    constexpr RoutingNodeRef() = default;
    explicit constexpr RoutingNodeRef(uintptr_t value) : m_value(value) {}
    static RoutingNodeRef FromRecord(const uint8_t* record)
    {
        return RoutingNodeRef(reinterpret_cast<uintptr_t>(record));
    }

    constexpr uintptr_t Value() const { return m_value; }
    // The node's record; null for the start and goal points.
    const uint8_t* Record() const
    {
        return m_value > 1 ? reinterpret_cast<const uint8_t*>(m_value) : nullptr;
    }
    constexpr bool IsRoadNode() const { return m_value > 1; }

    friend constexpr auto operator<=>(RoutingNodeRef, RoutingNodeRef) = default;

private:
    uintptr_t m_value = 0;
};

inline constexpr RoutingNodeRef kRoutingStartPoint{0};
inline constexpr RoutingNodeRef kRoutingGoalPoint{1};

// An arc length in units of kRoutingUnitMetres.
struct RoutingLength {
    uint16_t units = 0;

    double Metres() const { return units * kRoutingUnitMetres; }
    friend constexpr auto operator<=>(RoutingLength, RoutingLength) = default;
};

// Entering the edge that holds this entry is forbidden when the edge before it started at
// fromNode on road fromRoad, unless the traveller is exempt.
struct TurnRestrictionEntry {
    static constexpr uint8_t kCarsExempt = 0x01;
    static constexpr uint8_t kBicyclesExempt = 0x20;

    RoutingNodeRef fromNode;
    uint32_t fromRoad = 0; // 22-bit road reference (a 24-bit field in the map)
    uint8_t exemptions = 0;
};

struct RoutingEdge {
    static constexpr uint32_t kMaxRestrictions = 8;
    static constexpr uint32_t kNoRoad = 0xFFFFFFFF; // a connector of the router without a road
    static constexpr uint32_t kRoadRefMask = 0x3FFFFF;

    // roadInfo: bits 0-2 speed class, bit 3 one-way, bits 4-6 road class, bit 7 toll.
    static constexpr uint8_t kSpeedClassMask = 0x07;
    static constexpr uint8_t kOneWay = 0x08;
    static constexpr uint8_t kToll = 0x80;
    // access: what the road is closed to; the other bits are carried along.
    static constexpr uint8_t kNoCars = 0x01;
    static constexpr uint8_t kNoPedestrians = 0x10;
    static constexpr uint8_t kNoBicycles = 0x20;
    // flags
    static constexpr uint8_t kConnector = 0x01; // zero-length connector (router only)
    static constexpr uint8_t kTrack = 0x02;     // unpaved road
    static constexpr uint8_t kFerry = 0x04;
    static constexpr uint8_t kDirection = 0x08;  // opposite directions on one road differ here
    static constexpr uint8_t kCurve = 0x10;      // the arc record carries curve data
    static constexpr uint8_t kFirstGroup = 0x40; // arriving on it costs no turn

    RoutingNodeRef source;
    RoutingNodeRef target;
    RoutingLength length; // saturated at 0xFFFF units
    uint8_t roadInfo = 0;
    uint8_t access = 0;
    uint8_t initialHeading = 0; // leaving source, clockwise from north, 256 to the circle
    uint8_t finalHeading = 0;   // arriving at target, same units
    uint8_t flags = 0;
    uint8_t roadIndex = 0; // in the road table of the source's group
    uint32_t roadRef = 0;  // the road's record in NET (22 bits), or kNoRoad
    TurnRestrictionEntry restrictions[kMaxRestrictions];
    uint32_t restrictionCount = 0;

    unsigned SpeedClass() const { return roadInfo & kSpeedClassMask; }
    unsigned RoadClass() const { return (roadInfo >> 4) & 0x07; }
    bool IsOneWay() const { return (roadInfo & kOneWay) != 0; }
    bool IsToll() const { return (roadInfo & kToll) != 0; }
    bool IsTrack() const { return (flags & kTrack) != 0; }
    bool IsFerry() const { return (flags & kFerry) != 0; }
    bool HasDirectionBit() const { return (flags & kDirection) != 0; }
    // Travelling against a one-way road's direction of travel.
    bool IsAgainstOneWay() const { return IsOneWay() && !HasDirectionBit(); }
    bool BarsCars() const { return (access & kNoCars) != 0; }
    bool BarsPedestrians() const { return (access & kNoPedestrians) != 0; }
    bool BarsBicycles() const { return (access & kNoBicycles) != 0; }
};
