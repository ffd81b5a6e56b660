// The state of a map view: centre, zoom and scale, and a word a map server keeps its own
// state in. Compared as a whole to tell whether a redraw is needed.
#pragma once

#include <cstdint>

struct ViewExtent {
    double m_lat = 0;    // degrees
    double m_lon = 0;    // degrees
    double m_zoom = 0;   // zoom factor
    int32_t m_scale = 0; // scale denominator
    int32_t m_extra = 0; // the map server's own state

    // All five members equal; a NaN makes it false.
    bool IsEqual(const ViewExtent& other) const
    {
        return m_lat == other.m_lat && m_lon == other.m_lon && m_zoom == other.m_zoom &&
               m_scale == other.m_scale && m_extra == other.m_extra;
    }
};
