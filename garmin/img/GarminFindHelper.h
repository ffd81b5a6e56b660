// The callback side of the Garmin map searches (objects of the map set, addresses and
// postal codes of its search index): which areas and objects to look at, and where hits
// go. Positions are latitude, longitude in degrees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "garmin/img/GarminRgnCursor.h"

// Kinds of found objects; an address or postal code is reported as a point.
enum class GarminHitKind : int { Point = 0, Polygon = 1, Polyline = 2 };

class GarminFindHelper {
public:
    virtual ~GarminFindHelper() = default;

    // The order in which areas and hits are reported: true when `a` comes before `b`.
    virtual bool Precedes(const GarminLatLon& a, const GarminLatLon& b) = 0;
    // Polled often; true ends the search.
    virtual bool IsCancelled() = 0;
    // Whether to look inside a map or subdivision of this centre and span (degrees).
    virtual bool AcceptArea(double latitude, double longitude, double width, double height) = 0;
    // Whether an object is a hit; `style` is the name of its type's style, null when the
    // type has none (the object is not drawn).
    virtual bool AcceptObject(GarminHitKind kind, uint32_t type, const std::wstring* style,
                              const std::wstring& label) = 0;
    virtual bool WantsKind(GarminHitKind kind) = 0;
    // `number` counts the hits reported before this one. False ends the search.
    virtual bool AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring* style,
                        const std::wstring& label, const GarminLatLon& position) = 0;
};
