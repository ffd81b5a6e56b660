// A track: segments of points, with a name, a comment, a colour, a visible flag and a
// line type. The track owns its segments; copies are deep.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/items/IComputableDistance.h"
#include "model/items/IComputableElevation.h"
#include "model/items/NoValue.h"
#include "model/items/SmartArray.h"
#include "model/items/TrkSeg.h"

class Route;

class Track : public IComputableDistance, public IComputableElevation {
public:
    enum LineType : int32_t { kLineDefault = 0, kLineSolid = 1, kLineDotted = 2 };

    // Statistics over all segments: lengths and sums add, the gaps between segments add
    // to the distance and the duration only, so the average speed and the moving time
    // leave the pauses between segments out.
    void ComputeStatistics(TrackStatistics& out, double minMovingSpeed,
                           GeoDistanceFn distance) const override;
    // The same from statistics the segments already have (one per segment, in order, as
    // their own ComputeStatistics gives them): only the gaps are measured again.
    void CombineStatistics(TrackStatistics& out, std::span<const TrackStatistics> segments,
                           GeoDistanceFn distance) const;
    double GetLength(GeoDistanceFn distance) const override;
    double GetLengthByParts(GeoDistanceFn distance) const override;
    void FeedElevations(AscentAccumulator& accumulator) const override;
    void FeedElevationsByParts(AscentAccumulator& accumulator) const override;

    unsigned CountPoints() const;
    // Wpts::Densify over the segments into one list; with `joinSegments` each segment
    // starts from the last point of the non-empty segment before it, so the gaps between
    // segments are filled too. Returns the count appended.
    unsigned Densify(SmartArray<Waypoint>& out, double maxStep, int method, bool joinSegments) const;
    // Wpts::Milestones over the segments, the distance running on across the gaps: only
    // the first point of the first segment is copied. Returns the count appended.
    unsigned Milestones(SmartArray<Waypoint>& out, double interval, int method) const;
    unsigned Milestones(SmartArray<Waypoint>& out, double interval, int method, MilestoneWalk& walk) const;
    // Replaces the route's points by copies of all points of all segments in order, and
    // gives it the track's name, comment and colour. The route's visible flag stays.
    bool ToRoute(Route& route) const;
    // Replaces the segments by one segment of copies of the route's points, and takes the
    // route's name, comment and colour; the line type becomes the default.
    bool FromRoute(const Route& route);
    // Reverses the points of every segment, then the order of the segments.
    void InvertOrder();

    SmartArray<TrkSeg> m_segments;
    std::wstring m_name;
    std::wstring m_comment;
    uint32_t m_color = kDefaultColor;
    bool m_visible = true;
    int32_t m_lineType = kLineDefault;
};
