/*
 * Expands a format string from left to right, copying plain text and replacing each placeholder
 * with a part of the coordinate. The coordinate is split once into degrees, minutes and seconds
 * before the scan, so the placeholders of one text agree with each other. What stands between '%'
 * and the letter goes to UserFormatConversion, which then writes the number or text; a conversion
 * it rejects is copied unchanged. The latitude and longitude functions only choose the coordinate,
 * and FormatLatLon joins their two texts.
 */
#include "model/geo/FormatLatLon.h"

#include <cmath>

#include "model/geo/Georef.h"
#include "model/text/UserFormatConversion.h"
#include "model/geo/Utm.h"

namespace {

// '%' is in the list so that "%%" is found as a placeholder of its own.
constexpr std::wstring_view kPlaceholders = L"HDMSChdmscpGUZ%";
// Letters of printf conversions: a placeholder letter found after one of them belongs to
// other text, so the whole is copied.
constexpr std::wstring_view kForeignConversions = L"iouxXeEfgGnp";

// A whole number as printf's %i would get it, kept in range for values that are no
// coordinates (the 1e25 of a missing fix).
long long WholeNumber(double value)
{
    // Just below the largest long long, about 9.22e18, because converting a double outside the
    // range is undefined.
    constexpr double kLimit = 9e18;
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    return value >= kLimit    ? static_cast<long long>(kLimit)
           : value <= -kLimit ? -static_cast<long long>(kLimit)
                              : static_cast<long long>(value);
}

// Capitals hold whole numbers, small letters decimal ones. All are magnitudes; the sign has to
// come from the hemisphere letter or from x itself.
struct Parts {
    explicit Parts(double x)
    {
        // The margin, about a millimetre on the ground, lifts values a rounding error below a
        // whole degree: 52.9999999999 becomes 53.0000000099, so D is 53 and M is 0 rather than 52
        // and 59.
        double v = std::fabs(x) + 1e-8;
        D = std::floor(v);
        m = (v - D) * 60;
        M = std::floor(m);
        // Seconds are taken from total minutes, where the same margin is sixty times smaller than
        // in degrees. For 52.12345678 the fraction .4074068 of a minute gives about 24.4444
        // seconds.
        double t = std::fabs(x) * 60 + 1e-8;
        s = (t - std::floor(t)) * 60;
        // The minutes above round up a little earlier than the seconds do; within that
        // sliver the seconds belong to the next minute, which starts at 0.
        if (D * 60 + M > std::floor(t))
            s = 0;
        S = std::floor(s + 0.5);
        d = std::fabs(x);
    }
    double D, m, M, s, S, d;
};

} // namespace

std::wstring FormatCoordinate(double lat, double lon, bool isLatitude, std::wstring_view format)
{
    if (format.empty())
        format = L"%H%D %m";
    const double x = isLatitude ? lat : lon;
    // Zero counts as north or east.
    const wchar_t hemisphere = isLatitude ? (x >= 0 ? L'N' : L'S') : (x >= 0 ? L'E' : L'W');
    const Parts parts(x);
    std::wstring out;
    size_t i = 0;
    while (i < format.size()) {
        size_t percent = format.find(L'%', i);
        if (percent == std::wstring_view::npos) {
            out += format.substr(i);
            break;
        }
        out += format.substr(i, percent - i);
        if (percent + 1 == format.size()) {
            out += L'%';
            break;
        }
        size_t letterAt = format.find_first_of(kPlaceholders, percent + 1);
        if (letterAt == std::wstring_view::npos) {
            out += format.substr(percent);
            break;
        }
        i = letterAt + 1;
        std::wstring_view whole = format.substr(percent, i - percent);
        std::wstring_view between = format.substr(percent + 1, letterAt - percent - 1);
        // Must come before the letter is interpreted, or a placeholder letter in later text would
        // be taken as the end of this conversion.
        if (between.find_first_of(kForeignConversions) != std::wstring_view::npos) {
            out += whole;
            continue;
        }
        wchar_t letter = format[letterAt];
        if (letter == L'H' || letter == L'h') {
            out += hemisphere;
            continue;
        }
        // Drops the whole conversion, including flags or width before the Z.
        if (letter == L'Z')
            continue;
        if (letter == L'%') {
            // Only a bare "%%" turns into one percent sign; with anything between, the text is
            // copied.
            out += between.empty() ? std::wstring_view(L"%") : whole;
            continue;
        }
        UserFormatConversion conv;
        if (!conv.Parse(between)) {
            out += whole;
            continue;
        }
        switch (letter) {
        case L'C':
            // The sign of x, not of its whole degrees: -0.5 is "-0", not "0".
            conv.AppendSignedMagnitude(out, static_cast<unsigned long long>(WholeNumber(parts.D)), x < 0);
            break;
        case L'D':
            conv.AppendInteger(out, WholeNumber(parts.D));
            break;
        case L'M':
            conv.AppendInteger(out, WholeNumber(parts.M));
            break;
        case L'S':
            conv.AppendInteger(out, WholeNumber(parts.S));
            break;
        case L'c':
            conv.AppendFixed(out, x);
            break;
        case L'p':
            conv.AppendGeneral(out, x);
            break;
        case L'd':
            conv.AppendFixed(out, parts.d);
            break;
        case L'm':
            conv.AppendFixed(out, parts.m);
            break;
        case L's':
            conv.AppendFixed(out, parts.s);
            break;
        // GEOREF and UTM describe the whole position, so they come out the same in a latitude and
        // a longitude format.
        case L'G':
            conv.AppendText(out, FormatGeoref(lat, lon, 4));
            break;
        case L'U':
            conv.AppendText(out, FormatUtm(lat, lon, utm::kWgs84A, utm::kWgs84InvF));
            break;
        // Each letter of kPlaceholders is handled above; this keeps one added there without a case
        // here visible in the output.
        default:
            out += whole;
            break;
        }
    }
    return out;
}

std::wstring FormatLatitude(double lat, double lon, std::wstring_view format)
{
    return FormatCoordinate(lat, lon, true, format);
}

std::wstring FormatLongitude(double lat, double lon, std::wstring_view format)
{
    return FormatCoordinate(lat, lon, false, format);
}

std::wstring FormatLatLon(double lat, double lon, bool swap, std::wstring_view latFormat,
                          std::wstring_view lonFormat)
{
    std::wstring first = FormatLatitude(lat, lon, latFormat);
    std::wstring second = FormatLongitude(lat, lon, lonFormat);
    // Swapped after formatting, so each format stays with its own coordinate.
    if (swap)
        first.swap(second);
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + L", " + second;
}
