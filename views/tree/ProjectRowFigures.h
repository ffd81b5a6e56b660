// The figures one row of the project tree shows: the statistics of its item (a list sums
// those of its routes or tracks), ascent and descent, and the number of points; and the
// cell text of a column made from them.
#pragma once

#include <span>
#include <string>

#include "model/geo/GeoLine.h"
#include "model/items/NoValue.h"
#include "model/items/TrackStatistics.h"
#include "views/tree/ProjectViewColumn.h"

class MetaItem;

// How figures are computed: the settings `Method`, the minimum moving speed and
// `AscDscThreshold`, and which figures are wanted at all (the shown columns decide).
struct ProjectFigureOptions {
    GeoDistanceFn distance = nullptr;
    double minMovingSpeed = 0;  // m/s
    double ascentThreshold = 0; // m
    bool statistics = true;
    bool elevations = true;
};

struct ProjectRowFigures {
    TrackStatistics stats;
    double ascent = kNoValue;  // m
    double descent = kNoValue; // m, 0 or negative
    unsigned points = 0;

    // The figures of a route, track or segment; only the point count for any other item.
    static ProjectRowFigures Compute(const MetaItem& item, const ProjectFigureOptions& options);
    // The figures of a track from those of all its segments, in order: only the gaps between
    // them are measured again.
    static ProjectRowFigures ComputeTrack(const MetaItem& track, std::span<const ProjectRowFigures> segments,
                                          const ProjectFigureOptions& options);

    // Distance in m and duration in s over the measure of a column.
    double Distance(ProjectMeasure measure) const;
    double Duration(ProjectMeasure measure) const;
};

// The text of a statistic column (2..25) for the row's figures; `listRow` for the route and
// track list rows, which show no speeds and paces. Numbers in the C locale.
std::wstring ProjectCellText(int column, const ProjectViewColumn& definition,
                             const ProjectRowFigures& figures, bool listRow);
