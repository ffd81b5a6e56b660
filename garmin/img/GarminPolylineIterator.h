// The polylines of one subdivision: standard polylines, then extended polylines unless
// only standard ones are asked for (the road network has no extended lines).
#pragma once

#include <cstdint>

#include "garmin/img/GarminRgnPolyline.h"
#include "garmin/img/detail/RgnWalk.h"

class GarminPolylineIterator {
public:
    // Ends at once when the map has no TRE or RGN or the subdivision does not exist.
    void Begin(const GarminSubImage* image, unsigned level, uint32_t index, bool standardOnly = false);
    void Next() { m_walk.Next(); }
    bool AtEnd() const { return m_walk.AtEnd(); }
    const GarminRgnPolyline& Current() const { return m_walk.Current(); }
    bool IsStandardOnly() const { return m_standardOnly; }

private:
    garmin::img::detail::RgnWalk<GarminRgnPolyline, 2> m_walk;
    bool m_standardOnly = false;
};
