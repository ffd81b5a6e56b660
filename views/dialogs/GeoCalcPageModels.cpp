/*
 * Does the work of the four calculators on plain texts: a calculation parses the input texts,
 * computes, and writes its result or an error message back as text. Load restores the inputs,
 * replaces choices that are out of range, and calculates once the needed positions are present.
 * Save stores inputs and choices but no results, because Load can compute those again. Distance
 * and Projection also rewrite their inputs in a normalised form, so the pages must show the model
 * again after each run.
 */
#include "views/dialogs/GeoCalcPageModels.h"

#include <cmath>
#include <utility>

#include "model/geo/FormatLatLon.h"
#include "model/geo/GeoDatumTable.h"
#include "model/geo/GeoLine.h"
#include "model/geo/Molodensky.h"
#include "model/geo/ParsedLatLon.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/LatLonFormatSet.h"
#include "model/text/LengthUnitTable.h"
#include "model/text/NumberScan.h"

namespace geocalc {

namespace {

constexpr int kDefaultUnit = 1; // metres

// The position in the notation it was typed in, so the text stays what the user knows.
bool ParsePoint(std::wstring& text, ParsedLatLon& parsed)
{
    if (!parsed.Parse(text))
        return false;
    // Reached after a successful parse, so a rejected text stays as typed for the user to correct.
    text = FormatLatLon(parsed.m_lat, parsed.m_lon, false, parsed.m_latFormat, parsed.m_lonFormat);
    return true;
}

std::wstring StripAmpersands(std::wstring_view text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c != L'&')
            out += c;
    }
    return out;
}

} // namespace

bool ReadNumber(const std::wstring& text, double& value)
{
    size_t pos = 0;
    double v = 0;
    // The scan must end exactly at the end of the text, so "12.5" passes and "12.5m" fails. On
    // failure `value` is left untouched.
    if (text.empty() || !ScanDouble(text, pos, v) || pos != text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double ReadLeadingNumber(const std::wstring& text)
{
    size_t pos = 0;
    double v = 0;
    // Text after the number is ignored: "12.5 km" gives 12.5.
    return ScanDouble(text, pos, v) && std::isfinite(v) ? v : 0.0;
}

int UnitCount()
{
    return static_cast<int>(LengthUnitTable::GetCount());
}

std::wstring UnitName(int index, bool projectionPage)
{
    const LengthUnitTable::Row* row = LengthUnitTable::GetRow(index);
    if (!row)
        return {};
    if (projectionPage && index == 4)
        return L"statue miles";
    return row->m_name;
}

double UnitMetres(int index)
{
    const LengthUnitTable::Row* row = LengthUnitTable::GetRow(CheckedUnit(index));
    return row ? row->m_metres : 1.0;
}

int CheckedUnit(int index)
{
    return LengthUnitTable::GetRow(index) ? index : kDefaultUnit;
}

int CheckedMethod(int method)
{
    return method >= kGeoVincenty && method <= kGeoRhumbLine ? method : -1;
}

// --- Format page ---------------------------------------------------------------------

int FormatPage::PresetCount()
{
    // Preset 0 is not offered, so the valid numbers run from 1 up to and including this count.
    return LatLonFormatSet::GetCount() - 1;
}

std::wstring FormatPage::PresetDescription(int preset)
{
    return LatLonFormatSet::GetFormat(preset).m_description;
}

void FormatPage::Calculate()
{
    ParsedLatLon parsed;
    // The input is parsed once for all results; a failure puts the error text in each of them.
    const bool ok = parsed.Parse(m_input);
    for (int k = 0; k < kResults; ++k) {
        if (!ok) {
            m_result[k] = kInvalidPosition;
            continue;
        }
        const LatLonFormat format = LatLonFormatSet::GetFormat(m_preset[k]);
        m_result[k] = FormatLatLon(parsed.m_lat, parsed.m_lon, false, format.m_latFormat, format.m_lonFormat);
    }
}

void FormatPage::Load()
{
    m_input = ProfileGetString(kSection, L"InStr", L"");
    for (int k = 0; k < kResults; ++k) {
        const std::wstring n = std::to_wstring(k + 1);
        const std::wstring lat = ProfileGetString(kSection, L"OutFormatLat" + n, L"");
        const std::wstring lon = ProfileGetString(kSection, L"OutFormatLon" + n, L"");
        // Both notations must match. Without a match, as on a first run, m_preset[k] keeps the
        // value it had.
        for (int preset = 1; preset <= PresetCount(); ++preset) {
            const LatLonFormat format = LatLonFormatSet::GetFormat(preset);
            if (format.m_latFormat == lat && format.m_lonFormat == lon) {
                m_preset[k] = preset;
                break;
            }
        }
    }
    if (!m_input.empty())
        Calculate();
}

void FormatPage::Save() const
{
    ProfileWriteString(kSection, L"InStr", m_input);
    for (int k = 0; k < kResults; ++k) {
        const std::wstring n = std::to_wstring(k + 1);
        // The notation texts are stored rather than the preset number, so Load has to search for
        // the preset again.
        const LatLonFormat format = LatLonFormatSet::GetFormat(m_preset[k]);
        ProfileWriteString(kSection, L"OutFormatLat" + n, format.m_latFormat);
        ProfileWriteString(kSection, L"OutFormatLon" + n, format.m_lonFormat);
    }
}

// --- Distance page -------------------------------------------------------------------

bool DistancePage::Calculate()
{
    // Load can leave -1 here after a bad stored method, so this test comes before the points are
    // touched.
    if (CheckedMethod(m_method) < 0) {
        m_distance = L"Error in alg";
        return false;
    }
    ParsedLatLon p1, p2;
    // A valid first point is already rewritten when the second one fails.
    if (!ParsePoint(m_point1, p1)) {
        m_distance = std::wstring(L"Point 1: ") + kInvalidPosition;
        return false;
    }
    if (!ParsePoint(m_point2, p2)) {
        m_distance = std::wstring(L"Point 2: ") + kInvalidPosition;
        return false;
    }
    GeoLine line;
    // Longitude comes before latitude, the reverse of FormatLatLon's order.
    line.SolveInverse(p1.m_lon, p1.m_lat, p2.m_lon, p2.m_lat, m_method);
    const int unit = CheckedUnit(m_unit);
    // The line's length is in metres: 1500 m in a unit of 1000 m shows as 1.500.
    m_distance = StrFormat(L"%.3lf %s", line.m_distance / UnitMetres(unit),
                           LengthUnitTable::GetRow(unit)->m_abbreviation);
    // The azimuth appears twice, with three decimals and, in brackets, with six.
    m_azimuth = StrFormat(L"%.3lf \u00B0 (%lf)", line.m_azimuthDeg, line.m_azimuthDeg);
    return true;
}

void DistancePage::Swap()
{
    std::swap(m_point1, m_point2);
    Calculate();
}

void DistancePage::Load()
{
    m_method = CheckedMethod(ProfileGetInt(kSection, L"Method", 0));
    m_unit = CheckedUnit(ProfileGetInt(kSection, L"Unit", kDefaultUnit));
    m_point1 = ProfileGetString(kSection, L"Point1", L"");
    m_point2 = ProfileGetString(kSection, L"Point2", L"");
    // With a point missing, the page opens without an error message.
    if (!m_point1.empty() && !m_point2.empty())
        Calculate();
}

void DistancePage::Save() const
{
    ProfileWriteInt(kSection, L"Method", m_method);
    ProfileWriteInt(kSection, L"Unit", m_unit);
    ProfileWriteString(kSection, L"Point1", m_point1);
    ProfileWriteString(kSection, L"Point2", m_point2);
}

// --- Projection page -----------------------------------------------------------------

bool ProjectionPage::Calculate()
{
    if (CheckedMethod(m_method) < 0) {
        // The result field doubles as the error field on this page.
        m_point2 = L"Error in method";
        return false;
    }
    ParsedLatLon p1;
    if (!ParsePoint(m_point1, p1)) {
        m_point2 = std::wstring(L"Point 1: ") + kInvalidPosition;
        return false;
    }
    // Bearing and distance are read leniently: an empty field counts as 0 and comes back as
    // "0.000". The text is rounded to three decimals, but this run computes with the unrounded
    // number.
    const double bearing = ReadLeadingNumber(m_bearing);
    m_bearing = StrFormat(L"%.3lf", bearing);
    const double dist = ReadLeadingNumber(m_dist);
    m_dist = StrFormat(L"%.3lf", dist);
    GeoLine line;
    // The distance goes in as metres: 2.5 in a unit of 1000 m becomes 2500. The start and bearing
    // are in degrees, whereas the end point comes back in radians and is converted below.
    line.SolveDirect(p1.m_lon, p1.m_lat, dist * UnitMetres(m_unit), bearing, m_method);
    m_point2 = FormatLatLon(line.m_lat2 * geo::kRadToDeg, line.m_lon2 * geo::kRadToDeg, false, p1.m_latFormat,
                            p1.m_lonFormat);
    return true;
}

void ProjectionPage::Swap()
{
    // The old result becomes the start, and Calculate then overwrites m_point2 with a projection
    // from there, using the same bearing and distance.
    std::swap(m_point1, m_point2);
    Calculate();
}

void ProjectionPage::Load()
{
    m_method = CheckedMethod(ProfileGetInt(kSection, L"Method", 0));
    m_unit = CheckedUnit(ProfileGetInt(kSection, L"Unit", kDefaultUnit));
    m_point1 = ProfileGetString(kSection, L"Point1", L"");
    m_bearing = ProfileGetString(kSection, L"Azimuth", L"");
    m_dist = ProfileGetString(kSection, L"Distance", L"");
    if (!m_point1.empty())
        Calculate();
}

void ProjectionPage::Save() const
{
    ProfileWriteInt(kSection, L"Method", m_method);
    ProfileWriteInt(kSection, L"Unit", m_unit);
    ProfileWriteString(kSection, L"Point1", m_point1);
    ProfileWriteString(kSection, L"Azimuth", m_bearing);
    ProfileWriteString(kSection, L"Distance", m_dist);
}

// --- Datum page ----------------------------------------------------------------------

DatumPage::DatumPage()
{
    // A Side starts at row 0, so WGS84 has to be selected explicitly.
    for (Side& side : m_side)
        side.m_datum = GeoDatumTable::GetWgs84Index();
}

int DatumPage::DatumCount()
{
    // "User" follows the last row: with 100 rows, the rows are 0 to 99, "User" is 100 and the
    // count is 101.
    return UserIndex() + 1;
}

std::wstring DatumPage::DatumListText(int index)
{
    return GeoDatumTable::GetListText(index);
}

int DatumPage::UserIndex()
{
    return static_cast<int>(GeoDatumTable::GetRows().size());
}

std::wstring DatumPage::ThirdLabel(bool flattening)
{
    return flattening ? L"flattening (1/f)" : L"semi-minor (b)";
}

std::wstring DatumPage::FieldLabel(Field field, bool flattening)
{
    switch (field) {
    case Field::Position:
        // The ampersand marks a keyboard shortcut in a label and would look out of place in an
        // error message.
        return StripAmpersands(L"&From (latitude,longitude)");
    case Field::Dx:
        return L"dX";
    case Field::Dy:
        return L"dY";
    case Field::Dz:
        return L"dZ";
    case Field::A:
        return L"semi-major (a)";
    case Field::Third:
        return ThirdLabel(flattening);
    case Field::None:
        break;
    }
    return {};
}

void DatumPage::Refresh(int s)
{
    Side& side = m_side[s];
    DatumParameters datum;
    // A table datum overwrites whatever the fields held. For "User" the texts stay, so the values
    // of the datum chosen before serve as a starting point.
    if (GeoDatumTable::GetDatum(side.m_datum, datum)) {
        side.m_dx = StrFormat(L"%.1lf", datum.m_dx);
        side.m_dy = StrFormat(L"%.1lf", datum.m_dy);
        side.m_dz = StrFormat(L"%.1lf", datum.m_dz);
        side.m_a = StrFormat(L"%.3lf", datum.GetA());
        side.m_third =
            side.m_flattening ? StrFormat(L"%.7lf", datum.GetInvF()) : StrFormat(L"%.4lf", datum.GetB());
    } else if (side.m_flattening != side.m_lastFlattening) {
        double a = 0, third = 0;
        // Without two usable nonzero numbers there is nothing to convert, and the old text would
        // have the wrong meaning under the new label, so it is cleared.
        if (!ReadNumber(side.m_a, a) || a == 0 || !ReadNumber(side.m_third, third) || third == 0)
            side.m_third.clear();
        else if (side.m_flattening)
            side.m_third = StrFormat(L"%.7lf", a / (a - third)); // b to 1/f
        else
            side.m_third = StrFormat(L"%.4lf", (1 - 1 / third) * a); // 1/f to b
    }
    // Remembering the flag makes the conversion run once per change; a second Refresh would
    // otherwise convert the converted value again.
    side.m_lastFlattening = side.m_flattening;
}

bool DatumPage::Calculate()
{
    m_distance.clear();
    m_errorField = Field::None;
    // Records the side and field for the page to point at, and builds the message from the label
    // that side currently shows.
    auto fail = [this](int side, Field field) {
        m_errorSide = side;
        m_errorField = field;
        const std::wstring label = FieldLabel(field, m_side[side].m_flattening);
        m_result = label.empty() ? L"Invalid value" : label + L": Invalid value";
        return false;
    };
    ParsedLatLon parsed;
    if (!parsed.Parse(m_position))
        return fail(0, Field::Position);
    double a[2], f[2], dx[2], dy[2], dz[2];
    for (int s = 0; s < 2; ++s) {
        const Side& side = m_side[s];
        DatumParameters datum;
        // Table datums are read from the table at full precision, not from the rounded texts; the
        // fields count for a user datum alone.
        if (GeoDatumTable::GetDatum(side.m_datum, datum)) {
            a[s] = datum.GetA();
            f[s] = datum.GetF();
            dx[s] = datum.m_dx;
            dy[s] = datum.m_dy;
            dz[s] = datum.m_dz;
            continue;
        }
        double third = 0;
        if (!ReadNumber(side.m_dx, dx[s]))
            return fail(s, Field::Dx);
        if (!ReadNumber(side.m_dy, dy[s]))
            return fail(s, Field::Dy);
        if (!ReadNumber(side.m_dz, dz[s]))
            return fail(s, Field::Dz);
        if (!ReadNumber(side.m_a, a[s]) || a[s] == 0)
            return fail(s, Field::A);
        if (!ReadNumber(side.m_third, third) || third == 0)
            return fail(s, Field::Third);
        // Both forms give the same flattening: 1/f = 200 gives 0.005, and a = 200 with b = 199
        // gives (200 - 199) / 200 = 0.005.
        f[s] = side.m_flattening ? 1 / third : (a[s] - third) / a[s];
    }
    // Each side's shifts lead to a common reference, so the direct shift is their difference: dX
    // of 100 and 30 gives 70.
    const Molodensky shift(a[0], f[0], a[1], f[1], dx[0] - dx[1], dy[0] - dy[1], dz[0] - dz[1]);
    // The transformation works in radians, and the height is taken as 0 because the page has no
    // field for it.
    double lon = parsed.m_lon * geo::kDegToRad, lat = parsed.m_lat * geo::kDegToRad, height = 0;
    if (!shift.Forward(lon, lat, height) || !std::isfinite(lon) || !std::isfinite(lat)) {
        // This failure belongs to no single field, so m_errorField stays None.
        m_result = L"Unable to process conversion";
        return false;
    }
    lon *= geo::kRadToDeg;
    lat *= geo::kRadToDeg;
    // Wraps the longitude into -180 up to but not including 180. For 181, fmod(361, 360) is 1,
    // giving -179; for -181 it is -1, raised to 359, giving 179.
    lon = std::fmod(lon + 180, 360);
    if (lon < 0)
        lon += 360;
    lon -= 180;
    m_result = FormatLatLon(lat, lon, false, parsed.m_latFormat, parsed.m_lonFormat);
    // Measures between the two coordinate pairs as plain numbers; neither chosen datum enters into
    // it.
    m_distance = StrFormat(L"point to point distance: %.3lfm",
                           GeoDistance(parsed.m_lon, parsed.m_lat, lon, lat, kGeoVincenty));
    return true;
}

void DatumPage::Swap()
{
    std::swap(m_side[0], m_side[1]);
    ParsedLatLon parsed;
    // The result may hold an error message, so it becomes the new input only if it parses as a
    // position. Otherwise the position is emptied, and Calculate reports the position field.
    if (parsed.Parse(m_result))
        m_position = m_result;
    else
        m_position.clear();
    m_result.clear();
    m_distance.clear();
    Calculate();
}

void DatumPage::Load()
{
    m_position = ProfileGetString(kSection, L"Point1", L"");
    for (int s = 0; s < 2; ++s) {
        Side& side = m_side[s];
        const std::wstring n = std::to_wstring(s + 1);
        side.m_dx = ProfileGetString(kSection, L"dX" + n, L"");
        side.m_dy = ProfileGetString(kSection, L"dY" + n, L"");
        side.m_dz = ProfileGetString(kSection, L"dZ" + n, L"");
        side.m_a = ProfileGetString(kSection, L"dA" + n, L"");
        side.m_third = ProfileGetString(kSection, L"dB" + n, L"");
        side.m_flattening = ProfileGetInt(kSection, L"IsFlattening" + n, 0) != 0;
        // Set before Refresh, so a stored 1/f is not mistaken for a b that still needs converting.
        side.m_lastFlattening = side.m_flattening;
        const int datum = ProfileGetInt(kSection, L"IdxDatum" + n, GeoDatumTable::GetWgs84Index());
        // An index outside the list falls back to WGS84; "User" is inside it. Refresh then
        // replaces the loaded texts unless the datum is "User".
        side.m_datum = datum >= 0 && datum < DatumCount() ? datum : GeoDatumTable::GetWgs84Index();
        Refresh(s);
    }
    // An empty position is a fresh page, not a failure to show.
    if (!m_position.empty())
        Calculate();
}

void DatumPage::Save() const
{
    ProfileWriteString(kSection, L"Point1", m_position);
    for (int s = 0; s < 2; ++s) {
        const Side& side = m_side[s];
        const std::wstring n = std::to_wstring(s + 1);
        ProfileWriteString(kSection, L"dX" + n, side.m_dx);
        ProfileWriteString(kSection, L"dY" + n, side.m_dy);
        ProfileWriteString(kSection, L"dZ" + n, side.m_dz);
        ProfileWriteString(kSection, L"dA" + n, side.m_a);
        ProfileWriteString(kSection, L"dB" + n, side.m_third);
        // The flag is stored with the third value because that number alone does not tell whether
        // it is b or 1/f.
        ProfileWriteInt(kSection, L"IsFlattening" + n, side.m_flattening ? 1 : 0);
        ProfileWriteInt(kSection, L"IdxDatum" + n, side.m_datum);
    }
}

} // namespace geocalc
