/*
 * Builds the rows that tell the diagrams pane how to label, format and convert each quantity. Make
 * fills one table per unit system in a fixed order; a row's position is its DiagramKind::Index, so
 * both tables and the enum have to stay in step. DiagramKinds builds both tables on its first call
 * and hands out references, and DiagramKindKeys takes its pointers from the metric one.
 */
#include "views/panes/DiagramKinds.h"

#include "model/text/UnitSystem.h"

namespace {

double MetresToKm(double x)
{
    return x / 1000;
}
double MetresToMi(double x)
{
    // Metres to yards, then yards to miles: 1609.344 m is 1760 yd, which is 1 mi.
    return x / unit::kYard / unit::kMileYards;
}
double Fahrenheit(double x)
{
    return unit::CelsiusToFahrenheit(x);
}
double Feet(double x)
{
    return unit::MetresToFeet(x);
}
double MpsToKmh(double x)
{
    return unit::MpsToKmh(x);
}
double MpsToYds(double x)
{
    // The length conversion serves for speed too, as the seconds stay the same: 10 m/s is about
    // 10.94 yd/s.
    return unit::MetresToYards(x);
}
double MpsToMph(double x)
{
    return unit::MpsToMph(x);
}
double Pace100m(double x)
{
    return unit::PacePer100m(x);
}
double PaceKm(double x)
{
    return unit::PacePerKm(x);
}
double Pace100yd(double x)
{
    return unit::PacePer100yd(x);
}
double PaceMile(double x)
{
    return unit::PacePerMile(x);
}
double Same(double x)
{
    return x;
}

// The order of the add calls is the numbering of DiagramKind::Index: 4 rows, 7 groups of 4, then
// 12 single ones, 44 in all. A row inserted here shifts those after it.
std::vector<DiagramKind> Make(bool imperial)
{
    std::vector<DiagramKind> rows;
    auto add = [&](const wchar_t* key, std::wstring title, std::wstring empty, std::wstring format,
                   int channel, double (*convert)(double)) {
        rows.push_back({key, title, empty, format, channel, convert});
    };
    const wchar_t* dot = L" \u00B7 ";
    // The dot joins a text to the distance that SetCursorToPoint puts in front. Row 0 formats that
    // distance and so goes without it.
    auto cursor = [&](const wchar_t* rest) { return std::wstring(dot) + rest; };
    if (imperial) {
        add(L"NONE", L" None", L"mi", L"%.1lf mi", 0, MetresToMi);
        add(L"ELEVATION", L"Elevation [ft]", cursor(L"-- ft \u00B7 -- ft+"),
            cursor(L"%.0lf ft \u00B7 %.0lf ft+"), 17, Feet);
    } else {
        add(L"NONE", L" None", L"km", L"%.1lf km", 0, MetresToKm);
        add(L"ELEVATION", L"Elevation [m]", cursor(L"-- m \u00B7 -- m+"), cursor(L"%.0lf m \u00B7 %.0lf m+"),
            17, Same);
    }
    // The empty text doubles its percent sign because SetCursorToPoint passes it through StrFormat
    // as well.
    add(L"GRADIENT", L"Gradient [%]", cursor(L"-- %%"), cursor(L"%.1lf %%"), 19, Same);
    add(L"GRADIENT_HISTOGRAM", L"Gradient Histogram [%]", cursor(L"-- %%"), cursor(L"%.1lf %%"), 19, Same);

    static const wchar_t* const kPrefixes[7] = {L"CUR",    L"AVR1",   L"AVR2",     L"AVR3",
                                                L"SPLIT1", L"SPLIT2", L"AUTOSPLIT"};
    static const wchar_t* const kTitles[2][7] = {
        {L"Cur.", L"Avr.", L"Avr. 100m", L"Avr. 1km", L"Split 100m", L"Split 1km", L"Autosplit"},
        {L"Cur.", L"Avr.", L"Avr. 100yd", L"Avr. 1mi", L"Split 100yd", L"Split 1mi", L"Autosplit"}};
    // One channel serves both speeds and both paces of a group. Groups over a fixed distance
    // switch channel with the system: the 1 km average reads 6, the 1 mi average 8.
    static const int kChannels[2][7] = {{3, 4, 5, 6, 9, 10, 13}, {3, 4, 7, 8, 11, 12, 13}};
    static const wchar_t* const kSuffixes[4] = {L"_SPEED_1", L"_SPEED_2", L"_PACE_1", L"_PACE_2"};
    static const wchar_t* const kRowTitles[2][4] = {
        {L" Speed [m/s]", L" Speed [km/h]", L" Pace [/100m]", L" Pace [/km]"},
        {L" Speed [yd/s]", L" Speed [mi/h]", L" Pace [/100yd]", L" Pace [/mi]"}};
    static const wchar_t* const kEmpty[2][4] = {{L"-- m/s", L"-- km/h", L"--/100m", L"--/km"},
                                                {L"-- yd/s", L"-- mi/h", L"--/100yd", L"--/mi"}};
    static const wchar_t* const kFormats[2][4] = {{L"%.1lf m/s", L"%.1lf km/h", L"%s/100m", L"%s/km"},
                                                  {L"%.1lf yd/s", L"%.1lf mi/h", L"%s/100yd", L"%s/mi"}};
    static double (*const kConvert[2][4])(double) = {{Same, MpsToKmh, Pace100m, PaceKm},
                                                     {MpsToYds, MpsToMph, Pace100yd, PaceMile}};
    int s = imperial ? 1 : 0;
    // Row g, r lands at index 4 + 4 * g + r, which IsPace relies on: SPLIT1_PACE_1 has g 4 and r
    // 2, so 22, and (22 - 4) % 4 = 2 marks a pace.
    for (int g = 0; g < 7; ++g)
        for (int r = 0; r < 4; ++r) {
            std::wstring key = std::wstring(kPrefixes[g]) + kSuffixes[r];
            add(key.c_str(), std::wstring(kTitles[s][g]) + kRowTitles[s][r], cursor(kEmpty[s][r]),
                cursor(kFormats[s][r]), kChannels[s][g], kConvert[s][r]);
        }
    add(L"TIME_ELAPSED", L"Time Elapsed", cursor(L"--"), cursor(L"%s"), 2, Same);
    add(L"TIME_ELAPSED_RELATIVE", L"Time Elapsed Relative", cursor(L"--"), cursor(L"%s"), 2, Same);
    // No channel holds the time of day; the pane reads it from the waypoint of each record.
    add(L"TIME_DAYTIME", L"Time of Day", cursor(L"--"), cursor(L"%s"), DiagramKind::kNoChannel, Same);
    add(L"CUR_BPM", L"Heartbeat [bpm]", cursor(L"-- bpm"), cursor(L"%.0lf bpm"), 20, Same);
    add(L"AVR1_BPM", L"Heartbeat Avr. [bpm]", cursor(L"-- bpm"), cursor(L"%.0lf bpm"), 21, Same);
    add(L"HISTOGRAM_BPM", L"Heartbeat Histogram [bpm]", cursor(L"-- bpm"), cursor(L"%.0lf bpm"), 20, Same);
    add(L"CUR_RPM", L"Cadence [rpm]", cursor(L"-- rpm"), cursor(L"%.0lf rpm"), 24, Same);
    add(L"HISTOGRAM_RPM", L"Cadence Histogram [rpm]", cursor(L"-- rpm"), cursor(L"%.0lf rpm"), 24, Same);
    add(L"CUR_POWER", L"Power [W]", cursor(L"-- W"), cursor(L"%.0lfW"), 22, Same);
    add(L"AVR1_POWER", L"Power Avr. [W]", cursor(L"-- W"), cursor(L"%.0lfW"), 23, Same);
    add(L"HISTOGRAM_POWER", L"Power Histogram [W]", cursor(L"-- W"), cursor(L"%.0lfW"), 22, Same);
    if (imperial)
        add(L"CUR_TEMPERATURE", L"Temperature [\u00B0F]", cursor(L"-- \u00B0F"), cursor(L"%.1lf\u00B0F"), 25,
            Fahrenheit);
    else
        add(L"CUR_TEMPERATURE", L"Temperature [\u00B0C]", cursor(L"-- \u00B0C"), cursor(L"%.1lf\u00B0C"), 25,
            Same);
    return rows;
}

} // namespace

const std::vector<DiagramKind>& DiagramKinds(int system)
{
    static const std::vector<DiagramKind> metric = Make(false);
    static const std::vector<DiagramKind> imperial = Make(true);
    return system == 1 ? imperial : metric;
}

const wchar_t* const* DiagramKindKeys()
{
    static const std::vector<const wchar_t*> keys = [] {
        std::vector<const wchar_t*> out;
        // The reference matters: a copied row would take its key with it and leave the pointer
        // dangling. Keys don't depend on the system, so the metric table does for both.
        for (const DiagramKind& row : DiagramKinds(0))
            out.push_back(row.key.c_str());
        return out;
    }();
    return keys.data();
}
