// What the statistics of the project's items are computed with.
#pragma once

#include "model/geo/GeoLine.h"

struct StatisticsOptions {
    int m_method = kGeoVincenty;       // distance method (GeoMethod)
    double m_minMovingSpeed = 1 / 3.6; // m/s; slower steps are pauses
    double m_ascentThreshold = 5;      // m, hysteresis of the ascent counter
    int m_segmentsJoined = 0;          // non-zero: a track counts as one line
};
