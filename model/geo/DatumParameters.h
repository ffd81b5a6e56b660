// A geodetic datum described relative to WGS84: its ellipsoid as differences from the
// WGS84 ellipsoid, and the translation of its centre to WGS84's.
#pragma once

#include <string>

struct DatumParameters {
    // a = 6378137 - da (metres).
    double GetA() const;
    // f = 1/298.257223563 - df / 10 000.
    double GetF() const;
    // b = a (1 - f) (metres).
    double GetB() const;
    // 1 / f.
    double GetInvF() const;

    std::wstring m_name;
    double m_da = 0; // metres, WGS84 minus this ellipsoid
    double m_df = 0; // flattening difference (WGS84 minus this ellipsoid) times 10 000
    double m_dx = 0; // metres, WGS84 minus this datum
    double m_dy = 0;
    double m_dz = 0;
};
