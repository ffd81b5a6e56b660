// The 46 columns of the point list, in a metric and an imperial table of the same shape.
// A column's index is its identity: in the stored layout (by its key), in the sort state
// and in the cell texts.
#pragma once

#include <span>

// How a cell of the column is made.
enum class PtsCellKind {
    RowNumber,
    Name,
    Comment,
    Latitude,
    Longitude,
    Value,       // printf(format, factor * channel value); empty without a value
    Pace,        // FormatDuration(factor / speed); empty without a value or for 0
    Elapsed,     // FormatDuration of the elapsed time; empty without a value
    DateTime,    // local time; empty without a time
    Temperature, // factor 0 converts to Fahrenheit
};

struct PtsViewColumn {
    const wchar_t* title;
    const wchar_t* format; // printf format of a value, null for the other kinds
    int channel;           // PointSeries channel, kPtsNoChannel for none
    double factor;
    bool forWaypoints; // shown when the waypoint list is the current item
    PtsCellKind kind;
};

constexpr int kPtsViewColumnCount = 46;
constexpr int kPtsNoChannel = 26;

// The table of `systemOfMeasurement` (1 imperial, anything else metric).
std::span<const PtsViewColumn> GetPtsViewColumns(int systemOfMeasurement);
// The persistent keys ("NO", "NAME" …), one per column index.
const wchar_t* const* GetPtsViewColumnKeys();
