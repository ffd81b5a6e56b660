/*
 * Computes the figures behind a row of the project tree and formats them as cell text. Compute
 * measures an item from its points, while ComputeTrack reuses segment figures that the caller
 * already has. Distance and Duration then pick the pair of sums that a column's measure stands on,
 * and ProjectCellText divides, scales and formats them. A cell without a meaningful value comes
 * out empty.
 */
#include "views/tree/ProjectRowFigures.h"

#include <vector>

#include "model/items/AscentAccumulator.h"
#include "model/items/MetaItem.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/Format.h"
#include "model/text/TimeTexts.h"

namespace {

// A template, so that routes, tracks and segments need only offer the same two methods. Figures
// that are not wanted keep their defaults: ascent and descent stay at kNoValue.
template <class Item>
void ComputeFor(const Item& item, const ProjectFigureOptions& options, ProjectRowFigures& out)
{
    if (options.statistics && options.distance)
        item.ComputeStatistics(out.stats, options.minMovingSpeed, options.distance);
    if (options.elevations) {
        AscentAccumulator accumulator(options.ascentThreshold);
        item.FeedElevations(accumulator);
        out.ascent = accumulator.GetAscent();
        out.descent = accumulator.GetDescent();
    }
}

} // namespace

// The point count is set for whatever the item is; the chain then takes the first accessor that
// gives an object.
ProjectRowFigures ProjectRowFigures::Compute(const MetaItem& item, const ProjectFigureOptions& options)
{
    ProjectRowFigures figures;
    figures.points = item.CountPoints();
    if (const Route* route = item.GetRoute())
        ComputeFor(*route, options, figures);
    else if (const Track* track = item.GetTrack())
        ComputeFor(*track, options, figures);
    else if (const TrkSeg* segment = item.GetTrackSegment())
        ComputeFor(*segment, options, figures);
    return figures;
}

ProjectRowFigures ProjectRowFigures::ComputeTrack(const MetaItem& track,
                                                  std::span<const ProjectRowFigures> segments,
                                                  const ProjectFigureOptions& options)
{
    const Track* object = track.GetTrack();
    // The parts must match the track's segments one to one. If the item is no track or the counts
    // differ, everything is measured from the item itself.
    if (!object || segments.size() != object->m_segments.GetCount())
        return Compute(track, options);
    ProjectFigureOptions rest = options;
    // Points and elevations still come from the track as a whole; only the statistics are left
    // out, to be combined from the segments below.
    rest.statistics = false;
    ProjectRowFigures figures = Compute(track, rest);
    if (options.statistics && options.distance) {
        std::vector<TrackStatistics> parts;
        parts.reserve(segments.size());
        for (const ProjectRowFigures& segment : segments)
            parts.push_back(segment.stats);
        object->CombineStatistics(figures.stats, parts, options.distance);
    }
    return figures;
}

// Total leaves the switch and takes the last return, as would a value outside the enumeration.
double ProjectRowFigures::Distance(ProjectMeasure measure) const
{
    switch (measure) {
    case ProjectMeasure::Traced:
        return stats.m_speedDistance;
    case ProjectMeasure::Moving:
        return stats.m_movingDistance;
    case ProjectMeasure::Total:
        break;
    }
    return stats.m_distance;
}

double ProjectRowFigures::Duration(ProjectMeasure measure) const
{
    switch (measure) {
    case ProjectMeasure::Traced:
        return stats.m_speedTime;
    case ProjectMeasure::Moving:
        return stats.m_movingTime;
    case ProjectMeasure::Total:
        break;
    }
    return stats.m_duration;
}

std::wstring ProjectCellText(int column, const ProjectViewColumn& definition,
                             const ProjectRowFigures& figures, bool listRow)
{
    const ProjectMeasure measure = GetProjectColumnMeasure(column);
    const double distance = figures.Distance(measure);
    const double duration = figures.Duration(measure);
    switch (GetProjectColumnKind(column)) {
    case ProjectColumnKind::PointCount:
        return StrFormat(L"%u", figures.points);
    case ProjectColumnKind::Distance:
        return StrFormat(definition.format, definition.factor * distance);
    case ProjectColumnKind::Duration:
        return HasValue(duration) ? FormatDurationString(duration, 1) : std::wstring();
    case ProjectColumnKind::Speed:
        // A zero duration would be divided by. Otherwise 1000 m in 200 s with a factor of 3.6
        // gives 5 * 3.6 = 18.
        if (listRow || !HasValue(duration) || duration == 0)
            return {};
        return StrFormat(definition.format, distance / duration * definition.factor);
    case ProjectColumnKind::Pace:
        // Pace divides by the distance, so here that is the value tested for zero. 300 s over 1500
        // m with a factor of 1000 gives 200 s.
        if (listRow || !HasValue(duration) || distance == 0)
            return {};
        return FormatDurationString(duration / distance * definition.factor, 1);
    case ProjectColumnKind::Elevation: {
        // Two columns are of this kind: 9 is the ascent, the other the descent.
        const double value = column == 9 ? figures.ascent : figures.descent;
        return HasValue(value) ? StrFormat(definition.format, definition.factor * value) : std::wstring();
    }
    case ProjectColumnKind::Rate: {
        const TrackStatistics& s = figures.stats;
        // Sum and time are chosen by the same column tests and must stay in step: 23 heart rate,
        // 24 cadence, and power for the rest.
        const double sum = column == 23 ? s.m_heartbeats : column == 24 ? s.m_revolutions : s.m_energy;
        const double time = column == 23 ? s.m_heartRateTime : column == 24 ? s.m_cadenceTime : s.m_powerTime;
        return time == 0 ? std::wstring() : StrFormat(definition.format, definition.factor * sum / time);
    }
    case ProjectColumnKind::Name:
    case ProjectColumnKind::Comment:
        break;
    }
    return {};
}
