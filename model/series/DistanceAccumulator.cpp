/*
 * Measures each position against the one before it with the distance function chosen at
 * construction, and folds every measured step into the total, shortest and longest.
 */
#include "model/series/DistanceAccumulator.h"

DistanceAccumulator::DistanceAccumulator(int method)
    : m_method(method), m_distance(GeoDistanceFunction(method))
{
}

double DistanceAccumulator::Add(double lon, double lat)
{
    double step = 0;
    ++m_steps;
    if (m_first) {
        m_first = false;
    } else {
        step = m_distance(m_prevLon, m_prevLat, lon, lat);
        // The first measured step replaces the kNoValue marks, which must not enter the sum or the
        // comparisons.
        if (m_counted == 0) {
            m_total = step;
            m_shortest = step;
            m_longest = step;
        } else {
            m_total += step;
            if (step < m_shortest)
                m_shortest = step;
            if (step > m_longest)
                m_longest = step;
        }
        ++m_counted;
    }
    m_prevLon = lon;
    m_prevLat = lat;
    return step;
}

void DistanceAccumulator::Reset()
{
    *this = DistanceAccumulator(m_method);
}
