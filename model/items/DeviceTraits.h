// What the target GPS device takes (how many waypoints, routes, tracks and route points)
// and how default item names are made for it.
#pragma once

#include <string>

class DeviceTraits {
public:
    virtual ~DeviceTraits() = default;

    // Two further capacity figures of the device; nothing reads them.
    virtual int GetCapacityFigure1() const = 0;
    virtual int GetCapacityFigure2() const = 0;
    virtual int GetMaxWaypoints() const = 0;
    virtual int GetMaxRoutes() const = 0;
    virtual int GetMaxTracks() const = 0;
    virtual int GetMaxRoutePoints() const = 0;

    // "R", "T" or "W" and the number, zero-padded to as many digits as the device's
    // maximum count of that kind has (R05 for route 5 of at most 20). Always true.
    virtual bool MakeRouteName(std::wstring& out, int number) const;
    virtual bool MakeTrackName(std::wstring& out, int number) const;
    virtual bool MakeWaypointName(std::wstring& out, int number) const;
};
