// The length, durations and heart-rate, cadence and power totals of a point list or
// track. Times and sums are in seconds; kNoValue marks a figure that has no value.
#pragma once

#include "model/items/NoValue.h"

struct TrackStatistics {
    // Distance, speed distance, moving distance and the six sums add plainly; the three
    // times add only when known.
    void Add(const TrackStatistics& other);

    double m_distance = 0;          // m, for a track including the gaps between segments
    double m_duration = kNoValue;   // s, last time - first time (gaps included)
    double m_speedDistance = 0;     // m over which the average speed is taken
    double m_speedTime = kNoValue;  // s over which the average speed is taken
    double m_movingDistance = 0;    // m, speed distance without the steps too slow to count
    double m_movingTime = kNoValue; // s, speed time without those steps
    double m_heartbeats = 0;        // sum of heart rate * dt / 60
    double m_heartRateTime = 0;     // s of steps with a heart rate
    double m_revolutions = 0;       // sum of cadence * dt / 60
    double m_cadenceTime = 0;       // s of steps with a cadence
    double m_energy = 0;            // J, sum of power * dt
    double m_powerTime = 0;         // s of steps with a power
};

// Adds `value` to `*sum` unless it has no value; a sum without a value takes it as it is.
void AddIfKnown(double* sum, double value);
// 0 when a is 0; no value when a has none or b is 0 or has none; a / b otherwise.
double SafeDivide(double a, double b);
// -1, 0 or 1; no value (and NaN) sorts before every value.
int CompareOptional(double a, double b);
