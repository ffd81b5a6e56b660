// An ordered list of points that owns them: the project's waypoint list and the base of
// Route and TrkSeg. Copies are deep.
#pragma once

#include "model/IComputableDistance.h"
#include "model/IComputableElevation.h"
#include "model/SmartArray.h"
#include "model/Waypoint.h"

class Wpts : public IComputableDistance, public IComputableElevation {
public:
    void ComputeStatistics(TrackStatistics& out, double minMovingSpeed,
                           GeoDistanceFn distance) const override;
    double GetLength(GeoDistanceFn distance) const override;
    double GetLengthByParts(GeoDistanceFn distance) const override;
    void FeedElevations(AscentAccumulator& accumulator) const override;
    void FeedElevationsByParts(AscentAccumulator& accumulator) const override;

    SmartArray<Waypoint> m_points;
    bool m_visible = true;
};
