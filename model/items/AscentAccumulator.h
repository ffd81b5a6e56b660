// Counts ascent and descent over a sequence of elevations with a hysteresis band: a change
// counts once the elevation leaves the band of +-threshold around the last reference, so
// small noise adds nothing. Elevations without a value (kNoValue) are counted as samples
// and otherwise skipped.
#pragma once

#include "model/items/NoValue.h"

class AscentAccumulator {
public:
    explicit AscentAccumulator(double threshold) : m_threshold(threshold) {}

    void Add(double elevation);
    // The next elevation becomes the new reference; totals, minimum and maximum carry on.
    void Restart() { m_first = true; }
    // Back to the state after construction (same threshold).
    void Reset();

    double GetThreshold() const { return m_threshold; }
    int GetSampleCount() const { return m_samples; }
    int GetValidCount() const { return m_valid; }
    double GetAscent() const { return m_ascent; }   // m, kNoValue before the first elevation
    double GetDescent() const { return m_descent; } // m, 0 or negative, or kNoValue
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

private:
    double m_threshold;
    int m_samples = 0;
    int m_valid = 0;
    double m_ascent = kNoValue;
    double m_descent = kNoValue;
    double m_minimum = kNoValue;
    double m_maximum = kNoValue;
    double m_reference = kNoValue;
    double m_lower = 0;
    double m_upper = 0;
    bool m_first = true;
};
