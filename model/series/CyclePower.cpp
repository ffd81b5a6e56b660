#include "model/series/CyclePower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct BikeFactors {
    double riderDrag;
    double riderPosture;
    double bikeDrag;
    double frameArea; // m^2
    double tyreAAreaFactor;
    double tyreBAreaFactor;
    double shareOnTyreA;
    double tyreARollingFactor;
    double drivetrain;
};

// Per bike type; types 12 and 13 carry the rider inside the bike's own drag area.
constexpr BikeFactors kBikes[CycleParameters::kBikeTypes] = {
    {0.95, 0.95, 2.0, 0.06, 1.1, 0.9, 0.33, 1.0, 1.03},
    {0.79, 0.85, 1.5, 0.052, 1.1, 0.9, 0.45, 1.0, 1.025},
    {0.35, 0.7, 1.7, 0.06, 1.1, 0.9, 0.5, 1.0, 1.05},
    {0.82, 0.89, 1.5, 0.048, 1.1, 0.9, 0.4, 1.0, 1.025},
    {0.6, 0.67, 1.5, 0.048, 1.1, 0.9, 0.45, 1.0, 1.025},
    {0.53, 0.64, 1.25, 0.048, 1.1, 0.7, 0.47, 1.0, 1.025},
    {0.47, 0.55, 0.9, 0.044, 0.9, 0.7, 0.48, 1.0, 1.025},
    {0.85, 0.64, 1.7, 0.039, 0.66, 0.9, 0.32, 1.25, 1.04},
    {0.67, 0.51, 1.6, 0.036, 0.8, 0.8, 0.55, 1.25, 1.04},
    {0.6, 0.44, 1.25, 0.031, 0.85, 0.84, 0.55, 1.25, 1.04},
    {0.5, 0.37, 1.2, 0.023, 0.77, 0.49, 0.63, 1.25, 1.05},
    {0.41, 0.37, 1.15, 0.026, 0.77, 0.3, 0.63, 1.25, 1.05},
    {0, 0, 0.036, 1.0, 0.1, 0.13, 0.55, 1.25, 1.06},
    {0, 0, 0.09, 1.0, 0.26, 0.16, 0.72, 1.5, 1.09},
    {0.62, 0.55, 1.5, 0.046, 0.9, 2.0, 0.5, 1.5, 1.03},
};

constexpr double kTyreRolling[CycleParameters::kTyreTypes] = {0.0033, 0.0031, 0.0029, 0.005, 0.0016, 0.0046};
constexpr double kTyreArea[CycleParameters::kTyreTypes] = {0.021, 0.031, 0.042, 0.048, 0.042, 0.055}; // m^2

constexpr double kGravity = 9.81; // m/s^2
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// Power at the pedals (W) for speed v (m/s) with the air coefficient k.
double Power(const CycleEnvironment& e, double k, double v, double wind)
{
    double air = v + wind;
    return (0.5 * k * std::fabs(air) * air + e.m_gravityRolling + e.m_rollingDynamic * v) * e.m_drivetrain *
           v;
}

// The largest real root of v^3 + a2 v^2 + a1 v + a0 (G. Cardano, Ars Magna, 1545; the
// trigonometric form of F. Viete where the cubic has three real roots). Near a double root
// (a head wind makes (v + w)^2 v nearly one) the formula loses up to half the digits, so
// Newton steps polish the root while they bring the cubic closer to 0: relative error
// about 1e-15 then.
double LargestRoot(double a2, double a1, double a0)
{
    const double p = a1 - a2 * a2 / 3;
    const double q = 2 * a2 * a2 * a2 / 27 - a2 * a1 / 3 + a0;
    const double discriminant = q * q / 4 + p * p * p / 27;
    double t;
    if (discriminant >= 0) {
        const double s = std::sqrt(discriminant);
        t = std::cbrt(-q / 2 + s) + std::cbrt(-q / 2 - s);
    } else {
        const double r = std::sqrt(-p / 3);
        const double c = std::clamp(-q / 2 / (r * r * r), -1.0, 1.0);
        t = 2 * r * std::cos(std::acos(c) / 3);
    }
    double v = t - a2 / 3;
    auto cubic = [&](double x) { return ((x + a2) * x + a1) * x + a0; };
    double f = cubic(v);
    for (int i = 0; i < 3 && f != 0; ++i) {
        const double slope = (3 * v + 2 * a2) * v + a1;
        const double next = v - f / slope;
        const double fNext = cubic(next);
        if (!(std::fabs(fNext) < std::fabs(f)))
            break;
        v = next;
        f = fNext;
    }
    return v;
}

} // namespace

CycleEnvironment::CycleEnvironment(const CycleParameters& p)
{
    m_valid = InRange(p.m_bikeType, CycleParameters::kBikeTypes) &&
              InRange(p.m_tyreA, CycleParameters::kTyreTypes) &&
              InRange(p.m_tyreB, CycleParameters::kTyreTypes);
    if (!m_valid)
        return;
    const BikeFactors& bike = kBikes[p.m_bikeType];
    m_slope = std::atan(p.m_gradient / 100);
    // Barometric density at the altitude (standard sea-level pressure 101325 Pa) over the
    // absolute temperature.
    m_air = std::exp(p.m_altitude * -12.67452 / 101325) * 352.9098 / (p.m_temperature + 273.15);
    m_rollingDynamic = 0.1 * std::cos(m_slope);
    m_rolling = bike.shareOnTyreA * bike.tyreARollingFactor * kTyreRolling[p.m_tyreA] +
                (1 - bike.shareOnTyreA) * kTyreRolling[p.m_tyreB];
    m_riderSize =
        p.m_bikeType == 12 || p.m_bikeType == 13 ? 0 : std::sqrt(p.m_riderMass / (p.m_height * 750));
    m_bikeDrag = bike.bikeDrag * (kTyreArea[p.m_tyreB] * bike.tyreBAreaFactor +
                                  kTyreArea[p.m_tyreA] * bike.tyreAAreaFactor + bike.frameArea);
    m_gravityRolling =
        (std::sin(m_slope) + std::cos(m_slope) * m_rolling) * (p.m_bikeMass + p.m_riderMass) * kGravity;
    m_height = p.m_height;
    m_riderDrag = bike.riderDrag;
    m_posture = bike.riderPosture;
    m_drivetrain = bike.drivetrain;
}

double CycleEnvironment::AirCoefficient(double cadence) const
{
    const double a = m_riderSize;
    return (((m_height - a) * m_posture + a) * ((1 + 0.002 * cadence) * m_riderDrag * a) + m_bikeDrag) *
           m_air;
}

double CyclePower::PowerAtSpeed(double speed) const
{
    const CycleEnvironment e(m_parameters);
    const double wind = m_parameters.m_headWind;
    if (!e.m_valid || wind < -speed)
        return kNaN;
    const double cadence = m_parameters.m_cadence;
    double power = Power(e, e.AirCoefficient(cadence), speed, wind);
    if (power <= 0 && cadence != 0)
        power = Power(e, e.AirCoefficient(0), speed, wind);
    return power;
}

double CyclePower::SpeedAtPower(double power) const
{
    const CycleEnvironment e(m_parameters);
    if (!e.m_valid)
        return kNaN;
    const double w = m_parameters.m_headWind;
    const double k = e.AirCoefficient(power <= 0 ? 0 : m_parameters.m_cadence);
    const double a2 = 2 * e.m_rollingDynamic / k + 2 * w;
    const double a1 = w * w + 2 * e.m_gravityRolling / k;
    const double a0 = -2 * power / (e.m_drivetrain * k);
    return LargestRoot(a2, a1, a0);
}
