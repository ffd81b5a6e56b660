// The datums the datum conversion offers: 129 named datums, each on an ellipsoid of the
// ellipsoid table with its translation to WGS84, then the user-defined datum "User".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/geo/DatumParameters.h"

struct GeoDatumRow {
    const wchar_t* m_name;
    const wchar_t* m_ellipsoid; // a name of EllipsoidTable()
    double m_dx;                // metres, WGS84 minus this datum
    double m_dy;
    double m_dz;
};

class GeoDatumTable {
public:
    // The named rows, "Adindan" … "Zanderij"; "User" follows them in the lists, as index
    // GetRows().size().
    static std::span<const GeoDatumRow> GetRows();
    static constexpr const wchar_t* kUserName = L"User";
    // The index of "WGS-84", the default of each side.
    static int GetWgs84Index();
    // The row whose name equals `name` without regard to ASCII case, or -1.
    static int Find(std::wstring_view name);
    // "NAME [ELLIPSOID]" for a row, "User" for the index after the rows, empty beyond.
    static std::wstring GetListText(int index);
    // The row's datum through MakeDatum; false for "User" and indices outside the rows.
    static bool GetDatum(int index, DatumParameters& out);
};
