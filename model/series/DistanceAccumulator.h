// Sums the steps of a sequence of positions by one distance method, in parts: Restart
// makes the next position begin a new part without a step from the previous one.
#pragma once

#include "model/geo/GeoLine.h"
#include "model/items/NoValue.h"

class DistanceAccumulator {
public:
    explicit DistanceAccumulator(int method);

    // Returns the step in metres from the previous position (0 for the first of a part).
    double Add(double lon, double lat);
    void Restart() { m_first = true; }
    // Back to the state after construction (same method).
    void Reset();

    int GetMethod() const { return m_method; }
    int GetStepCount() const { return m_steps; }          // every position offered
    int GetCountedSteps() const { return m_counted; }     // steps that were measured
    double GetTotal() const { return m_total; }           // m, kNoValue before a step
    double GetShortestStep() const { return m_shortest; } // m, kNoValue before a step
    double GetLongestStep() const { return m_longest; }

private:
    int m_method;
    GeoDistanceFn m_distance;
    double m_prevLat = 0;
    double m_prevLon = 0;
    int m_steps = 0;
    int m_counted = 0;
    double m_total = kNoValue;
    double m_shortest = kNoValue;
    double m_longest = kNoValue;
    bool m_first = true;
};
