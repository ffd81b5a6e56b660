/*
 * Turns a waypoint into the texts of an edit form and, on OK, the texts back into a waypoint. The
 * constructor keeps the point and the texts it produced; Read starts from a copy of that point and
 * takes over only the enabled fields. Comment, position, elevation, time and temperature are
 * converted back only when their text differs from the one first shown. Elevation and temperature
 * are held in metres and Celsius, and imperial units exist only in the texts.
 */
#include "views/dialogs/WptEditForm.h"

#include <cwctype>

#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TimeTexts.h"
#include "model/text/UnitSystem.h"
#include "views/dialogs/ItemEditForm.h"

namespace {

constexpr double kFoot = 0.3048;

bool Imperial(const WptEditOptions& options)
{
    return options.systemOfMeasurement == 1;
}

double ToDisplayElevation(double metres, bool imperial)
{
    return imperial ? metres / kFoot : metres;
}

// 20 Celsius shows as 20 * 9 / 5 + 32 = 68 Fahrenheit; Read applies the inverse.
double ToDisplayTemperature(double celsius, bool imperial)
{
    return imperial ? celsius * 9 / 5 + 32 : celsius;
}

} // namespace

WptEditForm::WptEditForm(const Waypoint& point, const WptEditOptions& options)
    : m_point(point), m_options(options)
{
    const bool imperial = Imperial(options);
    m_shown.name = point.Name();
    m_shown.comment = CommentToControl(point.Comment());
    if (IsInMask(kPosition))
        m_shown.position =
            FormatLatLon(point.m_lat, point.m_lon, false, options.latFormat, options.lonFormat);
    if (point.HasElevation())
        m_shown.elevation = StrFormat(L"%.1lf", ToDisplayElevation(point.m_ele, imperial));
    m_shown.symbol = point.Symbol();
    m_shown.displayMode = point.DisplayMode();
    if (point.HasTime())
        m_shown.time = FormatDateTimeString(point.m_time);
    // A sentinel marks a missing value and shows as an empty text, which Read turns back into the
    // sentinel.
    if (point.m_heartRate != Waypoint::kNoHeartRate)
        m_shown.heartRate = StrFormat(L"%u", unsigned{point.m_heartRate});
    if (point.m_cadence != Waypoint::kNoCadence)
        m_shown.cadence = StrFormat(L"%u", unsigned{point.m_cadence});
    if (point.m_power != Waypoint::kNoPower)
        m_shown.power = StrFormat(L"%u", unsigned{point.m_power});
    if (point.HasTemperature())
        m_shown.temperature = StrFormat(L"%.1lf", ToDisplayTemperature(point.m_temperature, imperial));
}

bool WptEditForm::IsEnabled(unsigned field, unsigned ticked) const
{
    return IsInMask(field) && (!IsSeveral() || (ticked & field) != 0);
}

std::wstring WptEditForm::ElevationUnit() const
{
    return Imperial(m_options) ? L" [ft]" : L" [m]";
}

std::wstring WptEditForm::TemperatureUnit() const
{
    return Imperial(m_options) ? L" [\u00b0F]" : L" [\u00b0C]";
}

std::wstring WptEditForm::CommentToControl(const std::wstring& comment)
{
    return CommentToEdit(comment);
}

std::wstring WptEditForm::CommentFromControl(const std::wstring& text)
{
    return CommentFromEdit(text);
}

// Blanks around the number are skipped; a sign, a point or an inner blank fails the digit check.
// `value` is written only on success.
bool WptEditForm::ParseWhole(const std::wstring& text, unsigned minimum, unsigned maximum, unsigned& value)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    size_t end = text.size();
    while (end > i && std::iswspace(static_cast<wint_t>(text[end - 1])))
        --end;
    // Nine digits reach at most 999999999, so the sum below cannot overflow a 32-bit unsigned;
    // longer texts fail even when they start with zeros.
    if (i == end || end - i > 9)
        return false;
    unsigned v = 0;
    for (; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + static_cast<unsigned>(text[i] - L'0');
    }
    if (v < minimum || v > maximum)
        return false;
    value = v;
    return true;
}

bool WptEditForm::Read(const Texts& texts, unsigned ticked, Waypoint& out, unsigned& resultMask,
                       unsigned& failedField, std::wstring& message) const
{
    const bool imperial = Imperial(m_options);
    // All edits go to this copy, so a later failing field leaves `out` as it was.
    Waypoint p = m_point;
    const auto on = [&](unsigned field) { return IsEnabled(field, ticked); };
    const auto fail = [&](unsigned field, const wchar_t* text) {
        failedField = field;
        message = text;
        return false;
    };
    if (on(kName))
        p.SetName(texts.name);
    // The check against the shown text keeps the stored line ends of a comment nobody edited.
    if (on(kComment) && texts.comment != m_shown.comment)
        p.SetComment(CommentFromControl(texts.comment));
    if (on(kPosition) && texts.position != m_shown.position) {
        ParsedLatLon parsed;
        if (!parsed.Parse(texts.position))
            return fail(kPosition, L"Invalid position value.");
        p.m_lat = parsed.m_lat;
        p.m_lon = parsed.m_lon;
    }
    // 100 m shows as 328.1 ft, which would read back as 100.00488 m; the comparison prevents that
    // drift. An emptied text removes the elevation.
    if (on(kElevation) && texts.elevation != m_shown.elevation) {
        double value = 0;
        if (texts.elevation.empty())
            p.m_ele = kNoValue;
        else if (!ParseDouble(texts.elevation, value))
            return fail(kElevation, L"Invalid elevation value.");
        else
            p.m_ele = imperial ? value * kFoot : value;
    }
    if (on(kSymbol))
        p.SetSymbol(static_cast<int16_t>(texts.symbol));
    if (on(kDisplayMode))
        p.SetDisplayMode(static_cast<int16_t>(texts.displayMode));
    if (on(kTime) && texts.time != m_shown.time) {
        // An emptied text skips the parsing and leaves kNoTime, which removes the time.
        int64_t time = kNoTime;
        if (!texts.time.empty() && !ParseDateTime(texts.time, time))
            return fail(kTime, L"Invalid time format.\nExpected: YYYY-MM-DD hh:mm:ss");
        p.m_time = time;
    }
    unsigned whole = 0;
    // Whole numbers are shown without loss, so heart rate, cadence and power are read again
    // without comparing them with the shown text.
    if (on(kHeartRate)) {
        if (texts.heartRate.empty())
            p.m_heartRate = Waypoint::kNoHeartRate;
        else if (!ParseWhole(texts.heartRate, 1, 255, whole))
            return fail(kHeartRate, L"Invalid heartbeat value.\nExpected 1..255");
        else
            p.m_heartRate = static_cast<uint16_t>(whole);
    }
    if (on(kCadence)) {
        // Empty means no cadence, while 0 is a real value.
        if (texts.cadence.empty())
            p.m_cadence = Waypoint::kNoCadence;
        else if (!ParseWhole(texts.cadence, 0, 254, whole))
            return fail(kCadence, L"Invalid cadence value.\nExpected 0..254");
        else
            p.m_cadence = static_cast<uint16_t>(whole);
    }
    if (on(kPower)) {
        if (texts.power.empty())
            p.m_power = Waypoint::kNoPower;
        else if (!ParseWhole(texts.power, 0, 32767, whole))
            return fail(kPower, L"Invalid power value.\nExpected 0..32767");
        else
            p.m_power = static_cast<uint16_t>(whole);
    }
    if (on(kTemperature) && texts.temperature != m_shown.temperature) {
        double value = 0;
        if (texts.temperature.empty())
            p.m_temperature = kNoValue;
        else if (!ParseDouble(texts.temperature, value))
            return fail(kTemperature, L"Invalid temperature value.");
        else
            p.m_temperature = imperial ? (value - 32) * 5 / 9 : value;
    }
    // A ticked field counts even when its value equals that of m_point, because the other points
    // may hold another. Ticked 0x009 with field mask 0x800F gives 0x8009.
    if (IsSeveral()) {
        resultMask = kSeveralPoints | (ticked & m_options.fieldMask & kAllFields);
        out = p;
        return true;
    }
    if (p == m_point) {
        resultMask = 0;
        return true;
    }
    resultMask = kAllFields;
    out = p;
    return true;
}
