/*
 * Describes each column through parallel tables read by column index: title, format and factor in
 * one of two unit systems, and the kind that tells how its value is made. The measure comes from
 * index ranges instead. Inserting or moving a column means changing both unit tables, the kinds
 * and the ranges together; a row missing at the end of a table would still compile, as a zeroed
 * entry.
 */
#include "views/tree/ProjectViewColumn.h"

namespace {

constexpr double kMile = 1609.344; // m
constexpr double kYard = 0.9144;   // m
constexpr double kFoot = 0.3048;   // m

// Distances, speeds and rates are multiplied by the factor: 12345 m gives 12.345 km, 10 m/s gives
// 36.0 km/h. For a pace the factor is the length in metres that the time refers to: 1500 s over
// 5000 m, times 1000, is 300 s.
constexpr ProjectViewColumn kMetric[kProjectViewColumnCount] = {
    {L"Name", nullptr, 0},
    {L"Comment", nullptr, 0},
    {L"Wpts.", nullptr, 0},
    {L"Total[km]", L"%.3lf", 0.001},
    {L"Total Time", nullptr, 1},
    {L"Total Speed[km/h]", L"%.1lf", 3.6},
    {L"Total Speed[m/s]", L"%.1lf", 1},
    {L"Total Pace(100m)", nullptr, 100},
    {L"Total Pace(1km)", nullptr, 1000},
    {L"Total Ascent[m]", L"%.0lf", 1},
    {L"Total Descent[m]", L"%.0lf", 1},
    {L"Traced[km]", L"%.3lf", 0.001},
    {L"Traced Time", nullptr, 1},
    {L"Traced Speed[km/h]", L"%.1lf", 3.6},
    {L"Traced Speed[m/s]", L"%.1lf", 1},
    {L"Traced Pace(100m)", nullptr, 100},
    {L"Traced Pace(1km)", nullptr, 1000},
    {L"Moving[km]", L"%.3lf", 0.001},
    {L"Moving Time", nullptr, 1},
    {L"Moving Speed[km/h]", L"%.1lf", 3.6},
    {L"Moving Speed[m/s]", L"%.1lf", 1},
    {L"Moving Pace(100m)", nullptr, 100},
    {L"Moving Pace(1km)", nullptr, 1000},
    {L"Avr.Heart Rate[BPM]", L"%.0lf", 60},
    {L"Avr.Cadence[RPM]", L"%.0lf", 60},
    {L"Avr.Power[W]", L"%.0lf", 1},
};

// The inputs stay metric, so lengths are divided by the unit: 100 m of ascent / 0.3048 shows as
// 328 ft. Paces are time per length and multiply instead: 0.3 s/m times 1609.344 is about 483 s
// per mile.
constexpr ProjectViewColumn kImperial[kProjectViewColumnCount] = {
    {L"Name", nullptr, 0},
    {L"Comment", nullptr, 0},
    {L"Wpts.", nullptr, 0},
    {L"Total[mi]", L"%.3lf", 1 / kMile},
    {L"Total Time", nullptr, 1},
    {L"Total Speed[mi/h]", L"%.1lf", 3600 / kMile},
    {L"Total Speed[yd/s]", L"%.1lf", 1 / kYard},
    {L"Total Pace(100yd)", nullptr, 100 * kYard},
    {L"Total Pace(1mi)", nullptr, kMile},
    {L"Total Ascent[ft]", L"%.0lf", 1 / kFoot},
    {L"Total Descent[ft]", L"%.0lf", 1 / kFoot},
    {L"Traced[mi]", L"%.3lf", 1 / kMile},
    {L"Traced Time", nullptr, 1},
    {L"Traced Speed[mi/h]", L"%.1lf", 3600 / kMile},
    {L"Traced Speed[yd/s]", L"%.1lf", 1 / kYard},
    {L"Traced Pace(100yd)", nullptr, 100 * kYard},
    {L"Traced Pace(1mi)", nullptr, kMile},
    {L"Moving[mi]", L"%.3lf", 1 / kMile},
    {L"Moving Time", nullptr, 1},
    {L"Moving Speed[mi/h]", L"%.1lf", 3600 / kMile},
    {L"Moving Speed[yd/s]", L"%.1lf", 1 / kYard},
    {L"Moving Pace(100yd)", nullptr, 100 * kYard},
    {L"Moving Pace(1mi)", nullptr, kMile},
    {L"Avr.Heart Rate[BPM]", L"%.0lf", 60},
    {L"Avr.Cadence[RPM]", L"%.0lf", 60},
    {L"Avr.Power[W]", L"%.0lf", 1},
};

using K = ProjectColumnKind;
// Columns 3..8 repeat as 11..16 and 17..22 over the traced and moving measures.
constexpr K kKinds[kProjectViewColumnCount] = {
    K::Name,  K::Comment, K::PointCount, K::Distance,  K::Duration, K::Speed,    K::Speed,
    K::Pace,  K::Pace,    K::Elevation,  K::Elevation, K::Distance, K::Duration, K::Speed,
    K::Speed, K::Pace,    K::Pace,       K::Distance,  K::Duration, K::Speed,    K::Speed,
    K::Pace,  K::Pace,    K::Rate,       K::Rate,      K::Rate,
};

} // namespace

// The span views a table with static storage, so it stays valid, but a change of system needs a
// new call.
std::span<const ProjectViewColumn> GetProjectViewColumns(int systemOfMeasurement)
{
    return systemOfMeasurement == 1 ? std::span<const ProjectViewColumn>(kImperial)
                                    : std::span<const ProjectViewColumn>(kMetric);
}

ProjectColumnKind GetProjectColumnKind(int column)
{
    // An index outside 0..25 falls back to Name instead of reading past the table.
    return column >= 0 && column < kProjectViewColumnCount ? kKinds[column] : ProjectColumnKind::Name;
}

ProjectMeasure GetProjectColumnMeasure(int column)
{
    // Both ranges repeat columns 3..8, so 13 and 19 are the traced and moving counterparts of
    // speed column 5.
    if (column >= 11 && column <= 16)
        return ProjectMeasure::Traced;
    if (column >= 17 && column <= 22)
        return ProjectMeasure::Moving;
    return ProjectMeasure::Total;
}
