// The reference ellipsoids of the datum table, as differences from the WGS84 ellipsoid.
#pragma once

#include <span>
#include <string_view>

#include "model/geo/DatumParameters.h"

struct EllipsoidRow {
    const wchar_t* m_name;
    double m_da; // metres, 6378137 minus the ellipsoid's semi-major axis
    double m_df; // times 10 000: 1/298.257223563 minus the ellipsoid's flattening
};

// "Clarke 1880", "Krassovsky", "International", … "WGS-84", … "WGS-72": 19 rows.
std::span<const EllipsoidRow> EllipsoidTable();

// The row whose name equals `name` without regard to ASCII case, or null.
const EllipsoidRow* FindEllipsoid(std::wstring_view name);

// A datum on the row's ellipsoid with the given translation to WGS84.
DatumParameters MakeDatum(const EllipsoidRow& row, double dx = 0, double dy = 0, double dz = 0);
