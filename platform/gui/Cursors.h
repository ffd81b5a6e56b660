// The program's own cursors by resource id: the mouse modes of the map view, its drawing
// tools and the busy and ready cursors of the routing profiles. platform/qt draws them.
#pragma once

#include <array>

enum class CursorId : int {
    Default = 0, // the arrow
    Zoom = 104,
    Move = 105,
    MoveDragging = 106,
    WaypointTool = 147,
    RouteTool = 148,
    TrackTool = 149, // also profile 0's ready and busy cursor
    Erase = 150,
    Split = 151,
    Link = 152,
    Insert = 153,
    Sync = 154,
    MapSelect = 155,
    CarReady = 234,
    CarBusy = 235,
    RaceBikeReady = 236,
    MountainBikeReady = 237,
    CityBikeReady = 238,
    PedestrianReady = 239,
    CityBikeBusy = 240,
    PedestrianBusy = 241,
    RaceBikeBusy = 242,
    MountainBikeBusy = 243,
    Pick = 245,
    PickOverItem = 246,
    Branch = 251,
};

// Every drawn cursor (all but Default).
constexpr std::array<CursorId, 25> kDrawnCursors = {
    CursorId::Zoom,          CursorId::Move,
    CursorId::MoveDragging,  CursorId::WaypointTool,
    CursorId::RouteTool,     CursorId::TrackTool,
    CursorId::Erase,         CursorId::Split,
    CursorId::Link,          CursorId::Insert,
    CursorId::Sync,          CursorId::MapSelect,
    CursorId::CarReady,      CursorId::CarBusy,
    CursorId::RaceBikeReady, CursorId::MountainBikeReady,
    CursorId::CityBikeReady, CursorId::PedestrianReady,
    CursorId::CityBikeBusy,  CursorId::PedestrianBusy,
    CursorId::RaceBikeBusy,  CursorId::MountainBikeBusy,
    CursorId::Pick,          CursorId::PickOverItem,
    CursorId::Branch,
};

// The routing profile's (0..5) cursors while a route is ready and while it is computed.
struct ProfileCursors {
    CursorId ready;
    CursorId busy;
};
constexpr std::array<ProfileCursors, 6> kProfileCursors = {{
    {CursorId::TrackTool, CursorId::TrackTool},
    {CursorId::CarReady, CursorId::CarBusy},
    {CursorId::RaceBikeReady, CursorId::RaceBikeBusy},
    {CursorId::MountainBikeReady, CursorId::MountainBikeBusy},
    {CursorId::CityBikeReady, CursorId::CityBikeBusy},
    {CursorId::PedestrianReady, CursorId::PedestrianBusy},
}};
