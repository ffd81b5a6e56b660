// Display units. Values live in SI units (metres, metres per second, degrees Celsius);
// UnitSystem writes lengths and elevations in the metric or the imperial system, and the
// plain conversions below turn stored values into the units of diagrams and columns.
#pragma once

#include <string>

// One length unit: its name, its size in the system's base unit (metre or yard) and how
// many of it make a metre.
struct UnitEntry {
    const wchar_t* m_name;
    double m_size;
    double m_perMetre;
};

class UnitSystem {
public:
    enum System : int { kMetric = 0, kImperial = 1 };

    UnitSystem() { Init(kMetric); }
    explicit UnitSystem(int system) { Init(system); }

    // Imperial for 1, metric for anything else (the number is kept as given).
    void Init(int system);

    int GetSystem() const { return m_system; }
    unsigned GetUnitCount() const { return m_unitCount; }
    // Largest unit first: km, m, cm, mm or mi, yd, ft.
    const UnitEntry& GetUnit(unsigned index) const { return m_units[index]; }
    const UnitEntry& GetLargestUnit() const { return m_units[kLargestUnit]; }
    const UnitEntry& GetBaseUnit() const { return m_units[kBaseUnit]; }
    const UnitEntry& GetElevationUnit() const { return m_units[m_elevationUnit]; }
    // "°C" or "°F".
    const wchar_t* GetTemperatureUnit() const { return m_temperatureUnit; }

    // In the largest unit the length reaches, "%.*lf %s" with `decimals` for units above
    // the base unit and "%.0lf %s" otherwise; a length below every unit (0, negative) in
    // the base unit. 1500 m with 2 decimals: "1.50 km"; imperial 10 m: "11 yd".
    std::wstring FormatDistance(double metres, int decimals) const;
    // "%.0lf %s" in the elevation unit: 1000 m imperial is "3281 ft".
    std::wstring FormatElevation(double metres) const;

    // Metric unchanged, imperial Fahrenheit; 0 for a system other than 0 and 1.
    double ToDisplayTemperature(double celsius) const;
    double FromDisplayTemperature(double value) const;

    // A round length for a scale bar of `metres`: 1, 1.5, 2, 2.5 or 5 times a power of ten
    // of the largest unit the length reaches (the smallest unit below them all), the
    // nearest step up or down. Returns the round length over the given one (0.5 to 1.34),
    // and writes it with its unit to `text` when given. A length that is not above 0 gives
    // 0 and an empty text.
    double NiceScaleLength(double metres, std::wstring* text = nullptr) const;

private:
    // The same rows in both systems: km or mi first, then m or yd.
    static constexpr unsigned kLargestUnit = 0;
    static constexpr unsigned kBaseUnit = 1;

    // The index of the largest unit whose size is not above `value` (base units), or -1.
    int FittingUnit(double value) const;

    int m_system = kMetric;
    const UnitEntry* m_units = nullptr;
    unsigned m_unitCount = 0;
    unsigned m_elevationUnit = 1;
    const wchar_t* m_temperatureUnit = L"";
};

// "%.1lf %%".
std::wstring FormatPercent(double value);

// Conversions of stored values for diagram axes and columns, one double in, one out.
namespace unit {

constexpr double kYard = 0.9144; // m
constexpr double kMileYards = 1760;

constexpr double CelsiusToFahrenheit(double x)
{
    return x * 9 / 5 + 32;
}
constexpr double MetresToKilometres(double x)
{
    return x / 1000;
}
constexpr double MetresToFeet(double x)
{
    return x / kYard * 3;
}
constexpr double MetresToMiles(double x)
{
    return x / kYard / kMileYards;
}
constexpr double MpsToKmh(double x)
{
    return x * 3.6;
}
// Yards per second from metres per second.
constexpr double MetresToYards(double x)
{
    return x / kYard;
}
constexpr double MpsToMph(double x)
{
    return x / kYard / kMileYards * 3600;
}
// Paces in seconds from a speed in m/s; a speed of 0 gives infinity.
constexpr double PacePer100m(double x)
{
    return 100 / x;
}
constexpr double PacePerKm(double x)
{
    return 1000 / x;
}
constexpr double PacePer100yd(double x)
{
    return 100 / (x / kYard);
}
constexpr double PacePerMile(double x)
{
    return 1 / (x / kYard / kMileYards);
}
constexpr double Identity(double x)
{
    return x;
}

} // namespace unit
