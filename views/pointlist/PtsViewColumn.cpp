/*
 * Builds the metric and the imperial column table once, at the first request, and hands out spans
 * into them. Fill writes 18 fixed columns and then 28 speed and pace columns, generated from seven
 * groups of four. Titles, channels and factors depend on the units, while an index means the same
 * column in both tables and in the key array, so all three must keep one order.
 */
#include "views/pointlist/PtsViewColumn.h"

#include <array>
#include <string>

namespace {

using K = PtsCellKind;

// Stored layouts refer to columns by these texts, so changing one makes saved layouts lose that
// column. A new key must sit at its column's index; one left out would leave a null pointer at the
// end.
constexpr const wchar_t* kKeys[kPtsViewColumnCount] = {
    L"NO",
    L"NAME",
    L"CMNT",
    L"LAT",
    L"LON",
    L"ELEV",
    L"DIST_DELTA",
    L"DIST_TOTAL",
    L"ASC_TOTAL",
    L"DSC_TOTAL",
    L"GRADIENT",
    L"COURSE",
    L"TIME",
    L"ELAPSED",
    L"BPM",
    L"RPM",
    L"WATT",
    L"TEMP",
    L"CUR_SPEED_1",
    L"CUR_SPEED_2",
    L"CUR_PACE_1",
    L"CUR_PACE_2",
    L"AVR1_SPEED_1",
    L"AVR1_SPEED_2",
    L"AVR1_PACE_1",
    L"AVR1_PACE_2",
    L"AVR2_SPEED_1",
    L"AVR2_SPEED_2",
    L"AVR2_PACE_1",
    L"AVR2_PACE_2",
    L"AVR3_SPEED_1",
    L"AVR3_SPEED_2",
    L"AVR3_PACE_1",
    L"AVR3_PACE_2",
    L"SPLIT1_SPEED_1",
    L"SPLIT1_SPEED_2",
    L"SPLIT1_PACE_1",
    L"SPLIT1_PACE_2",
    L"SPLIT2_SPEED_1",
    L"SPLIT2_SPEED_2",
    L"SPLIT2_PACE_1",
    L"SPLIT2_PACE_2",
    L"AUTOSPLIT_SPEED_1",
    L"AUTOSPLIT_SPEED_2",
    L"AUTOSPLIT_PACE_1",
    L"AUTOSPLIT_PACE_2",
};

// Metres per unit: dividing by them converts a metric value, multiplying turns a pace distance
// into metres.
constexpr double kFoot = 0.3048;
constexpr double kYard = 0.9144;
constexpr double kMile = 1609.344;

// What the four columns of a group share. The channels differ where the distance itself does: an
// average over 100 yd is another series than one over 100 m, and no factor converts between them.
struct Group {
    const wchar_t* metricPrefix;
    int metricChannel;
    const wchar_t* imperialPrefix;
    int imperialChannel;
};

constexpr Group kGroups[7] = {
    {L"Cur.", 3, L"Cur.", 3},
    {L"Avr.", 4, L"Avr.", 4},
    {L"Avr. 100m", 5, L"Avr. 100yd", 7},
    {L"Avr. 1km", 6, L"Avr. 1mi", 8},
    {L"Split 100m", 9, L"Split 100yd", 11},
    {L"Split 1km", 10, L"Split 1mi", 12},
    {L"Autosplit", 13, L"Autosplit", 13},
};

// A copied Table would keep pointing at the titles of its source, so a table has to be filled
// where it will stay.
struct Table {
    std::array<PtsViewColumn, kPtsViewColumnCount> columns;
    std::array<std::wstring, kPtsViewColumnCount> titles; // owns the group titles
};

// In place: the group titles' texts are pointed at.
void Fill(Table& t, bool imperial)
{
    const auto fixed = [&](int i, const wchar_t* title, const wchar_t* format, int channel, double factor,
                           bool forWaypoints,
                           K kind) { t.columns[i] = {title, format, channel, factor, forWaypoints, kind}; };
    // The channel values are metres: 5000 m shows as 5.000 km or 3.107 mi, and 100 m of elevation
    // as 328.1 ft.
    const double elevation = imperial ? 1 / kFoot : 1;
    const double distance = imperial ? 1 / kMile : 0.001;
    fixed(0, L"No.", nullptr, kPtsNoChannel, 1, true, K::RowNumber);
    fixed(1, L"Name", nullptr, kPtsNoChannel, 1, true, K::Name);
    fixed(2, L"Comment", nullptr, kPtsNoChannel, 1, true, K::Comment);
    fixed(3, L"Latitude", nullptr, kPtsNoChannel, 1, true, K::Latitude);
    fixed(4, L"Longitude", nullptr, kPtsNoChannel, 1, true, K::Longitude);
    fixed(5, imperial ? L"Elevation [ft]" : L"Elevation [m]", L"%.1lf", 17, elevation, true, K::Value);
    fixed(6, imperial ? L"Delta [mi]" : L"Delta [km]", L"%.3lf", 0, distance, false, K::Value);
    fixed(7, imperial ? L"Total [mi]" : L"Total [km]", L"%.3lf", 1, distance, false, K::Value);
    fixed(8, imperial ? L"Ascent [ft]" : L"Ascent [m]", L"%.0lf", 15, elevation, false, K::Value);
    fixed(9, imperial ? L"Descent [ft]" : L"Descent [m]", L"%.0lf", 16, elevation, false, K::Value);
    fixed(10, L"Gradient [%]", L"%.1lf", 19, 1, false, K::Value);
    fixed(11, L"Course", L"%.1lf", 14, 1, false, K::Value);
    fixed(12, L"Daytime", nullptr, kPtsNoChannel, 1, true, K::DateTime);
    fixed(13, L"Elapsed", nullptr, 2, 1, false, K::Elapsed);
    fixed(14, L"Heart [bpm]", L"%.0lf", 20, 1, true, K::Value);
    fixed(15, L"CAD [rpm]", L"%.0lf", 24, 1, true, K::Value);
    fixed(16, L"Power [W]", L"%.0lf", 22, 1, true, K::Value);
    // Fahrenheit needs an offset as well as a factor, so the imperial 0 is a marker and must not
    // be multiplied with.
    fixed(17, imperial ? L"Temperature [\u00b0F]" : L"Temperature [\u00b0C]", imperial ? L"%.1lf" : L"%.lf",
          25, imperial ? 0 : 1, true, K::Temperature);
    const wchar_t* const metricUnits[4] = {L"Speed [m/s]", L"Speed [km/h]", L"Pace [/100m]", L"Pace [/km]"};
    const wchar_t* const imperialUnits[4] = {L"Speed [yd/s]", L"Speed [mi/h]", L"Pace [/100yd]",
                                             L"Pace [/mi]"};
    // The first two turn m/s into a speed, so 10 m/s gives 36 km/h. The last two are distances in
    // metres to be divided by the speed: 1000 / 4 m/s = 250 s, a pace of 4:10 per km.
    const double metricFactors[4] = {1, 3.6, 100, 1000};
    const double imperialFactors[4] = {1 / kYard, 3600 / kMile, 100 * kYard, kMile};
    for (int g = 0; g < 7; ++g) {
        for (int k = 0; k < 4; ++k) {
            // Group 2 with unit 3 gives 18 + 8 + 3 = 29, "Avr. 100m Pace [/km]", whose key is
            // AVR2_PACE_2. The last one, 18 + 24 + 3, is 45.
            const int i = 18 + 4 * g + k;
            // The title must be final before its c_str() is stored below; assigning it again later
            // could leave the column with a dangling pointer.
            t.titles[i] = std::wstring(imperial ? kGroups[g].imperialPrefix : kGroups[g].metricPrefix) +
                          L" " + (imperial ? imperialUnits[k] : metricUnits[k]);
            t.columns[i] = {t.titles[i].c_str(),
                            k < 2 ? L"%.1lf" : nullptr,
                            imperial ? kGroups[g].imperialChannel : kGroups[g].metricChannel,
                            imperial ? imperialFactors[k] : metricFactors[k],
                            false,
                            k < 2 ? K::Value : K::Pace};
        }
    }
}

struct Tables {
    Table metric;
    Table imperial;
    Tables()
    {
        Fill(metric, false);
        Fill(imperial, true);
    }
};

} // namespace

std::span<const PtsViewColumn> GetPtsViewColumns(int systemOfMeasurement)
{
    // Lives until the program ends, so spans and title pointers stay valid. A span taken earlier
    // does not follow a change of units; the table has to be asked for again.
    static const Tables tables;
    return systemOfMeasurement == 1 ? tables.imperial.columns : tables.metric.columns;
}

const wchar_t* const* GetPtsViewColumnKeys()
{
    return kKeys;
}
