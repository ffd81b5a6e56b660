/*
 * Formats lengths, elevations and temperatures in the system chosen by Init, which selects a
 * static table of units and the row used for elevations. Lengths are first converted from metres
 * to the base unit, because the row sizes are counted in it. FittingUnit then picks the row, and
 * both the distance text and the scale bar divide by that row's size.
 */
#include "model/text/UnitSystem.h"

#include <cmath>
#include <iterator>

#include "model/text/Format.h"

namespace {

constexpr UnitEntry kMetricUnits[] = {
    {L"km", 1000, 0.001},
    {L"m", 1, 1},
    {L"cm", 0.01, 100},
    {L"mm", 0.001, 1000},
};

constexpr UnitEntry kImperialUnits[] = {
    {L"mi", 1760, 0.000621371192237334},
    {L"yd", 1, 1.0936132983377078},
    {L"ft", 0.3333333333333333, 3.2808398950131235},
};

} // namespace

void UnitSystem::Init(int system)
{
    m_system = system;
    if (system == kImperial) {
        // The tables have static storage, so copies of the object can share the pointer.
        m_units = kImperialUnits;
        m_unitCount = static_cast<unsigned>(std::size(kImperialUnits));
        m_elevationUnit = 2;
        m_temperatureUnit = L"\u00B0F";
    } else {
        m_units = kMetricUnits;
        m_unitCount = static_cast<unsigned>(std::size(kMetricUnits));
        m_elevationUnit = 1;
        m_temperatureUnit = L"\u00B0C";
    }
}

// The rows run from large to small, so the first match is the largest unit that fits. NaN fails
// the comparisons and gives -1, like 0 and negative values.
int UnitSystem::FittingUnit(double value) const
{
    for (unsigned i = 0; i < m_unitCount; ++i) {
        if (m_units[i].m_size <= value)
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring UnitSystem::FormatDistance(double metres, int decimals) const
{
    // Imperial 3218.688 m becomes 3520 yd here, reaches the mile row of 1760 and reads "2.00 mi"
    // with 2 decimals.
    const double value = metres * GetBaseUnit().m_perMetre;
    int index = FittingUnit(value);
    if (index < 0)
        index = static_cast<int>(kBaseUnit);
    const UnitEntry& unit = m_units[index];
    if (static_cast<unsigned>(index) < kBaseUnit)
        return StrFormat(L"%.*lf %s", decimals, value / unit.m_size, unit.m_name);
    return StrFormat(L"%.0lf %s", value / unit.m_size, unit.m_name);
}

std::wstring UnitSystem::FormatElevation(double metres) const
{
    const UnitEntry& unit = GetElevationUnit();
    return StrFormat(L"%.0lf %s", metres * unit.m_perMetre, unit.m_name);
}

double UnitSystem::ToDisplayTemperature(double celsius) const
{
    if (m_system == kMetric)
        return celsius;
    if (m_system == kImperial)
        return unit::CelsiusToFahrenheit(celsius);
    return 0;
}

double UnitSystem::FromDisplayTemperature(double value) const
{
    if (m_system == kMetric)
        return value;
    // Inverse of unit::CelsiusToFahrenheit: 212 gives 100.
    if (m_system == kImperial)
        return (value - 32) * 5 / 9;
    return 0;
}

double UnitSystem::NiceScaleLength(double metres, std::wstring* text) const
{
    if (text)
        text->clear();
    const double value = metres * GetBaseUnit().m_perMetre;
    // Written as a negation so that NaN is turned away too; the logarithm below needs a finite
    // value above 0.
    if (!(value > 0) || !std::isfinite(value))
        return 0;
    int index = FittingUnit(value);
    if (index < 0)
        index = static_cast<int>(m_unitCount) - 1;
    const UnitEntry& unit = m_units[index];
    const double v = value / unit.m_size;
    // p is the power of ten at or below v, which leaves m from 1 up to 10 for the choice of step.
    // For 3000 m, v and m are 3 and p is 1, so the bar becomes 2.5 km and the result is 2.5 / 3,
    // about 0.83.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    const double m = v / p;
    double round = p;
    if (m > 3.75)
        round = p * 5;
    else if (m > 2.25)
        round = p * 2.5;
    else if (m > 1.75)
        round = p * 2;
    else if (m > 1.25)
        round = p * 1.5;
    // The remainder of ten times the length shows whether a decimal is needed: 2.5 leaves 5 and
    // prints "2.5", while 25 leaves 0 and prints "25".
    if (text)
        *text = StrFormat(std::fmod(round * 10, 10) > 1 ? L"%.1lf %s" : L"%.0lf %s", round, unit.m_name);
    return round / v;
}

std::wstring FormatPercent(double value)
{
    return StrFormat(L"%.1lf %%", value);
}
