// The points of one subdivision: indexed points, then points, then extended points.
//     for (it.Begin(image, level, i); !it.AtEnd(); it.Next()) it.Current().Decode(...);
#pragma once

#include <cstdint>

#include "garmin/img/GarminRgnPoint.h"
#include "garmin/img/detail/RgnWalk.h"

class GarminPointIterator {
public:
    // Ends at once when the map has no TRE or RGN or the subdivision does not exist.
    void Begin(const GarminSubImage* image, unsigned level, uint32_t index);
    void Next() { m_walk.Next(); }
    bool AtEnd() const { return m_walk.AtEnd(); }
    // The current point; a reset cursor at the end.
    const GarminRgnPoint& Current() const { return m_walk.Current(); }

private:
    garmin::img::detail::RgnWalk<GarminRgnPoint, 3> m_walk;
};
