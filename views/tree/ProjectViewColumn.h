// The 26 statistic columns of the project tree, in a metric and an imperial table of the
// same shape. A column's index in the table is its identity everywhere: in the stored
// layout, in the sort state and in the cell texts.
#pragma once

#include <span>

struct ProjectViewColumn {
    const wchar_t* title;
    const wchar_t* format; // printf format of the value, null for texts and durations
    double factor;         // value in SI units (m, s, m/s, s/m, Hz, W) times this
};

// What a column shows, and so how its text is made.
enum class ProjectColumnKind {
    Name,
    Comment,
    PointCount,
    Distance,  // printf(format, factor * distance), also for 0
    Duration,  // FormatDuration, one decimal; empty without a value
    Speed,     // distance / duration * factor; empty on lists, without or with 0 duration
    Pace,      // FormatDuration(duration / distance * factor); empty on lists, for 0 distance
    Elevation, // ascent or descent; empty without a value
    Rate,      // factor * sum / time of heart rate, cadence or power; empty for 0 time
};

// The three measures a distance, duration, speed or pace column is taken over.
enum class ProjectMeasure { Total, Traced, Moving };

constexpr int kProjectViewColumnCount = 26;

// The table of `systemOfMeasurement` (1 imperial, anything else metric): 26 rows.
std::span<const ProjectViewColumn> GetProjectViewColumns(int systemOfMeasurement);

// The kind of column `column` (0..25) and the measure it is taken over (Total for the
// kinds without one). Columns 9/10 are ascent/descent, 23/24/25 heart rate, cadence, power.
ProjectColumnKind GetProjectColumnKind(int column);
ProjectMeasure GetProjectColumnMeasure(int column);
