// The polygons of one subdivision: standard polygons, then extended polygons.
#pragma once

#include <cstdint>

#include "garmin/img/GarminRgnPolygon.h"
#include "garmin/img/detail/RgnWalk.h"

class GarminPolygonIterator {
public:
    // Ends at once when the map has no TRE or RGN or the subdivision does not exist.
    void Begin(const GarminSubImage* image, unsigned level, uint32_t index);
    void Next() { m_walk.Next(); }
    bool AtEnd() const { return m_walk.AtEnd(); }
    const GarminRgnPolygon& Current() const { return m_walk.Current(); }

private:
    garmin::img::detail::RgnWalk<GarminRgnPolygon, 2> m_walk;
};
