// A computed route as its callers receive it: the points, latitude first, owned by the
// caller. A computation that yields no route answers a RouteStatus instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "garmin/img/GarminRgnCursor.h"

// Why a route computation gave no route.
enum class RouteStatus : uint8_t {
    NoRoutingData = 0, // the maps hold no routing data
    OutOfMemory = 1,   // not enough memory, or the worker did not start
    NoPath = 2,        // no path with this profile, or a point is on no usable road
    Cancelled = 3,
};

class IRouteOffer {
public:
    virtual ~IRouteOffer() = default;
    virtual unsigned GetCount() const = 0;
    // No range check.
    virtual const GarminLatLon* GetPointRef(unsigned i) const = 0;
    // False, with nothing written, when i is not below the count.
    virtual bool GetPoint(unsigned i, double* lat, double* lon) const = 0;
    const GarminLatLon* PointAt(unsigned i) const { return GetPointRef(i); }
};

class RouteOffer : public IRouteOffer {
public:
    explicit RouteOffer(const std::vector<GarminLatLon>& points) : m_points(points) {}

    unsigned GetCount() const override { return static_cast<unsigned>(m_points.size()); }
    const GarminLatLon* GetPointRef(unsigned i) const override { return &m_points[i]; }
    bool GetPoint(unsigned i, double* lat, double* lon) const override;

private:
    std::vector<GarminLatLon> m_points;
};

// A route, or the status that replaces it, and the memory report of an out-of-memory end
// (for the caller to show).
struct RouteAnswer {
    std::unique_ptr<IRouteOffer> offer;
    RouteStatus status = RouteStatus::OutOfMemory;
    std::wstring memoryStatus;
};
