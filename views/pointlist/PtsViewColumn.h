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

// The indices of the columns the point list sorts waypoints by or compares as text.
enum PtsColumnIndex : int {
    kPtsColumnNumber = 0, // sorts by the symbol
    kPtsColumnName = 1,
    kPtsColumnComment = 2,
    kPtsColumnLatitude = 3,
    kPtsColumnLongitude = 4,
    kPtsColumnElevation = 5,
    kPtsColumnTime = 12,
    kPtsColumnHeartRate = 14,
    kPtsColumnCadence = 15,
    kPtsColumnPower = 16,
    kPtsColumnTemperature = 17,
};
constexpr int kPtsNoChannel = 26;

// The table of `systemOfMeasurement` (1 imperial, anything else metric).
std::span<const PtsViewColumn> GetPtsViewColumns(int systemOfMeasurement);
// The persistent keys ("NO", "NAME" …), one per column index.
const wchar_t* const* GetPtsViewColumnKeys();
