// The roads of one postal code gathered into one hit: the mean of their first points
// (taken around the first point, so that a code on the date line does not average to the
// far side of the earth) and the (map, city) pair most of them belong to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "garmin/img/GarminRgnCursor.h"

class GarminSubImage;

class ZipHitAccumulator {
public:
    using Key = std::pair<const GarminSubImage*, uint32_t>; // map, city number

    void Add(const GarminLatLon& position, const GarminSubImage* map, uint32_t city);
    // False when nothing was added; else the mean position and the most frequent pair
    // (the first in key order on ties).
    bool Mean(GarminLatLon& position, Key& key) const;
    bool Contains(const GarminSubImage* map, uint32_t city) const { return m_counts.count({map, city}) != 0; }
    bool IsEmpty() const { return m_count == 0; }
    void Reset();

private:
    GarminLatLon m_reference;
    double m_sumLatitude = 0;
    double m_sumLongitude = 0;
    size_t m_count = 0;
    std::map<Key, size_t> m_counts;
};
