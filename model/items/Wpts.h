// An ordered list of points that owns them: the project's waypoint list and the base of
// Route and TrkSeg. Copies are deep.
#pragma once

#include <cmath>

#include "model/items/IComputableDistance.h"
#include "model/items/IComputableElevation.h"
#include "model/items/SmartArray.h"
#include "model/items/Waypoint.h"

// Where a walk placing milestones over one or more point lists stands, so that the next
// list (the next segment of a track) carries on. Distances in metres.
struct MilestoneWalk {
    const Waypoint* previous = nullptr; // the last point passed; none: the walk starts
    double carried = 0;                 // gone beyond the last milestone
    double along = 0;                   // gone in all, summed leg by leg as GetLength sums
    // The walk stops before the leg that would bring along / interval to this or beyond,
    // and says so in `stopped`: a caller refusing that many milestones learns it without
    // measuring the line first, and without making them.
    double maxIntervals = HUGE_VAL;
    bool stopped = false;
};

class Wpts : public IComputableDistance, public IComputableElevation {
public:
    void ComputeStatistics(TrackStatistics& out, double minMovingSpeed,
                           GeoDistanceFn distance) const override;
    double GetLength(GeoDistanceFn distance) const override;
    double GetLengthByParts(GeoDistanceFn distance) const override;
    void FeedElevations(AscentAccumulator& accumulator) const override;
    void FeedElevationsByParts(AscentAccumulator& accumulator) const override;

    // Points added along the list (IntermediatePoints.cpp): each is placed by the direct
    // geodesic problem of `method` (GeoMethod) and has only a position unless said
    // otherwise. Distances in metres.
    //
    // Appends copies of the points to `out`, with evenly spaced points before each one
    // whose step from the point before it (from `previous` for the first point, when
    // given) is longer than `maxStep`: a step of d gets ceil(d / maxStep) - 1 of them.
    // Returns the count appended.
    unsigned Densify(SmartArray<Waypoint>& out, double maxStep, int method, const Waypoint* previous) const;
    // Appends a point every `interval` metres along the list. Without a previous point
    // (none given, or a null one) a copy of the first point comes first and the distance
    // starts there; with one, the distance runs on from it with `carried` metres already
    // behind the last milestone. On return `previous` is the last point and `carried` the
    // distance beyond the last milestone, so that a next list can carry on. Returns the
    // count appended.
    unsigned Milestones(SmartArray<Waypoint>& out, double interval, int method,
                        const Waypoint** previous = nullptr, double* carried = nullptr) const;
    // The same from where `walk` stands, which it then passes on; nothing once stopped.
    unsigned Milestones(SmartArray<Waypoint>& out, double interval, int method, MilestoneWalk& walk) const;
    // Replaces the points of `target` (which may be this list) by copies of this list's
    // points with points inserted into the longest steps first, one at a time, until no
    // step is longer than `maxStep` or the count would pass `maxCount` (-1: no limit). A
    // new point interpolates elevation and time when both neighbours have them. Returns
    // the count reached, the insertions the limit prevented included, so a result above
    // `maxCount` tells that the limit was hit.
    unsigned InsertIntermediatePoints(Wpts& target, double maxStep, int method, int maxCount) const;

    SmartArray<Waypoint> m_points;
    bool m_visible = true;
};
