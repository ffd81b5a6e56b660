/*
 * Adds, divides and compares figures that may be missing, keeping kNoValue apart from real
 * numbers.
 */
#include "model/items/TrackStatistics.h"

#include <cmath>

void TrackStatistics::Add(const TrackStatistics& other)
{
    m_distance += other.m_distance;
    AddIfKnown(&m_duration, other.m_duration);
    m_speedDistance += other.m_speedDistance;
    AddIfKnown(&m_speedTime, other.m_speedTime);
    m_movingDistance += other.m_movingDistance;
    AddIfKnown(&m_movingTime, other.m_movingTime);
    m_heartbeats += other.m_heartbeats;
    m_heartRateTime += other.m_heartRateTime;
    m_revolutions += other.m_revolutions;
    m_cadenceTime += other.m_cadenceTime;
    m_energy += other.m_energy;
    m_powerTime += other.m_powerTime;
}

void AddIfKnown(double* sum, double value)
{
    if (!HasValue(value))
        return;
    // The marker itself must not enter the sum: none and 5 give 5, and 3 more give 8.
    if (HasValue(*sum))
        *sum += value;
    else
        *sum = value;
}

double SafeDivide(double a, double b)
{
    // Tested before b, so 0 over an unknown time is 0, not unknown.
    if (a == 0)
        return 0;
    if (!HasValue(a) || !HasValue(b) || b == 0)
        return kNoValue;
    return a / b;
}

int CompareOptional(double a, double b)
{
    // A NaN counts as no value, so that sorting by these figures stays a strict order.
    bool aNone = !HasValue(a) || std::isnan(a);
    bool bNone = !HasValue(b) || std::isnan(b);
    // Two missing values are equal: NaN against kNoValue gives 0, while none against 3 gives -1.
    if (aNone || bNone)
        return aNone == bNone ? 0 : (aNone ? -1 : 1);
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}
