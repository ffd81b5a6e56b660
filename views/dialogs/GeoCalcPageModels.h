// What the four pages of the geodetic calculations sheet hold and compute, without a
// window: the texts of their fields, their choices, the calculation and the settings
// section each keeps its inputs in. The pages copy these to and from their controls.
#pragma once

#include <array>
#include <string>

namespace geocalc {

constexpr const wchar_t* kSheetSection = L"Appearance\\GeoCalcPropSheet";
constexpr const wchar_t* kInvalidPosition = L"Invalid position value.";

// The unit list of the Distance and Projection pages: LengthUnitTable's rows; the
// Projection page names row 4 "statue miles".
int UnitCount();
std::wstring UnitName(int index, bool projectionPage);
// Metres per unit; the default unit (metres) for an index outside the table.
double UnitMetres(int index);
// A stored unit outside the table selects metres.
int CheckedUnit(int index);
// A stored method outside 0..2 selects no method (-1).
int CheckedMethod(int method);

// Format page: one position text in three chosen notations.
struct FormatPage {
    static constexpr const wchar_t* kSection = L"Appearance\\DlgConversion";
    static constexpr int kResults = 3;
    // The presets the combos list: LatLonFormatSet's 1 .. 14; combo index i is preset i + 1.
    static int PresetCount();
    static std::wstring PresetDescription(int preset);

    void Calculate();
    void Load();
    void Save() const;

    std::wstring m_input;
    std::array<int, kResults> m_preset{2, 5, 8};
    std::array<std::wstring, kResults> m_result;
};

// Distance page: distance and initial azimuth between two positions.
struct DistancePage {
    static constexpr const wchar_t* kSection = L"Appearance\\DlgDistance";

    // False when nothing could be calculated (the error is in m_distance).
    bool Calculate();
    // Exchanges the two points and calculates.
    void Swap();
    // Loads the stored inputs and calculates when both points are there.
    void Load();
    void Save() const;

    int m_method = 0; // 0 Vincenty, 1 great circle, 2 rhumb line, -1 none
    int m_unit = 1;
    std::wstring m_point1;
    std::wstring m_point2;
    std::wstring m_distance;
    std::wstring m_azimuth;
};

// Projection page: the position reached from a start by bearing and distance.
struct ProjectionPage {
    static constexpr const wchar_t* kSection = L"Appearance\\DlgProjection";

    bool Calculate();
    void Swap();
    void Load();
    void Save() const;

    int m_method = 0;
    int m_unit = 1;
    std::wstring m_point1;
    std::wstring m_bearing; // degrees
    std::wstring m_dist;    // in the unit
    std::wstring m_point2;
};

// Datum page: a position shifted between two datums by the Molodensky transformation.
struct DatumPage {
    static constexpr const wchar_t* kSection = L"Appearance\\DlgDatumConv";
    // The fields a failure can point at, in the order of the page.
    enum class Field { None, Position, Dx, Dy, Dz, A, Third };

    struct Side {
        int m_datum = 0; // a row of GeoDatumTable, or the row count for "User"
        bool m_flattening = false;
        bool m_lastFlattening = false;
        std::wstring m_dx;
        std::wstring m_dy;
        std::wstring m_dz;
        std::wstring m_a;
        std::wstring m_third; // b, or 1/f with m_flattening
    };

    DatumPage();
    static int DatumCount(); // the rows and "User"
    static std::wstring DatumListText(int index);
    static int UserIndex();
    static std::wstring ThirdLabel(bool flattening);
    // The label a failure names.
    static std::wstring FieldLabel(Field field, bool flattening);
    bool IsUser(int side) const { return m_side[side].m_datum == UserIndex(); }

    // After a datum choice or the check box: labels, the table's values, the b <-> 1/f
    // switch of a user datum.
    void Refresh(int side);
    // False on a failure; its text is in m_result and the field in m_errorSide/m_errorField.
    bool Calculate();
    void Swap();
    void Load();
    void Save() const;

    std::wstring m_position;
    std::wstring m_result;
    std::wstring m_distance;
    std::array<Side, 2> m_side;
    int m_errorSide = 0;
    Field m_errorField = Field::None;
};

// Reads a whole field as a finite number in the C form ("52.5", "-1e3"); false for an
// empty text, trailing characters, "inf", "nan" or an overflow.
bool ReadNumber(const std::wstring& text, double& value);
// The leading number of a text (after blanks), 0 when there is none or it is not finite.
double ReadLeadingNumber(const std::wstring& text);

} // namespace geocalc
