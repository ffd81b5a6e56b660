// Length and statistics of an item; implemented by point lists (Wpts, Route, TrkSeg)
// and by Track. The distance function is chosen once per call (GeoDistanceFunction).
#pragma once

#include "model/geo/GeoLine.h"
#include "model/items/TrackStatistics.h"

class IComputableDistance {
public:
    virtual ~IComputableDistance() = default;

    // `minMovingSpeed` in m/s: steps slower than it count as pauses.
    virtual void ComputeStatistics(TrackStatistics& out, double minMovingSpeed,
                                   GeoDistanceFn distance) const = 0;
    // Metres along all points in order; for a track including the gaps between segments.
    virtual double GetLength(GeoDistanceFn distance) const = 0;
    // For a track the sum of its segments' lengths without the gaps; else GetLength.
    virtual double GetLengthByParts(GeoDistanceFn distance) const = 0;
};
