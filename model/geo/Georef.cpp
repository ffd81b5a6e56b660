/*
 * Turns a position into GEOREF text and back. Formatting brings the position into range, picks the
 * letters of the 15-degree and 1-degree cells, longitude before latitude, and truncates the rest
 * to minutes. Parsing looks the letters up in the same tables, where a letter's place is its
 * value, so a change to a table affects both directions.
 */
#include "model/geo/Georef.h"

#include <cmath>

#include "model/text/Format.h"
#include "model/geo/GeoLine.h"

namespace {

constexpr std::wstring_view kLon15 = L"ABCDEFGHJKLMNPQRSTUVWXYZ"; // 24 cells from -180
constexpr std::wstring_view kLat15 = L"ABCDEFGHJKLM";             // 12 cells from -90
constexpr std::wstring_view kDegree = L"ABCDEFGHJKLMNPQ";         // 15 cells of one degree

size_t LetterIndex(double value, size_t count)
{
    double index = std::floor(value);
    // Written as a negation so that NaN takes index 0 as well. The cast comes only after both
    // limits are checked, since converting a double out of range is undefined.
    if (!(index >= 0))
        return 0;
    return index >= static_cast<double>(count) ? count - 1 : static_cast<size_t>(index);
}

} // namespace

std::wstring FormatGeoref(double lat, double lon, int digits)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return L"---";
    int n = digits < 2 ? 2 : digits > 4 ? 4 : digits;
    NormalizeLatLon(lat, lon);
    if (lon >= 180)
        lon = 180 - 1e-12;
    // Latitude 90 passes the normalisation but would need a thirteenth band; just inside, it gets
    // the letters M and Q and the highest minutes.
    if (lat >= 90)
        lat = 90 - 1e-12;
    double l = lon + 180;
    double b = lat + 90;
    // The indexes are clamped so that positions far outside the globe, which the
    // normalisation cannot bring back exactly, still give a text.
    wchar_t letter1 = kLon15[LetterIndex(l / 15, kLon15.size())];
    wchar_t letter2 = kLat15[LetterIndex(b / 15, kLat15.size())];
    wchar_t letter3 = kDegree[LetterIndex(std::fmod(l, 15), kDegree.size())];
    wchar_t letter4 = kDegree[LetterIndex(std::fmod(b, 15), kDegree.size())];
    // Units per degree: 60, 600 or 6000 for 2, 3 or 4 digits. Longitude 13.4 with two digits gives
    // 0.4 * 60 = 24.
    double f = 6 * std::pow(10.0, n - 1);
    int lonMinutes = static_cast<int>((l - std::floor(l)) * f);
    int latMinutes = static_cast<int>((b - std::floor(b)) * f);
    return StrFormat(L"%c%c%c%c%0*i%0*i", letter1, letter2, letter3, letter4, n, lonMinutes, n, latMinutes);
}

bool ParseGeoref(std::wstring_view text, double& lat, double& lon)
{
    size_t end = text.find_last_not_of(L" \t");
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(0, end + 1);
    size_t i = text.find_first_not_of(L" \t");
    if (i == std::wstring_view::npos || text.size() - i < 4)
        return false;
    size_t lon15 = kLon15.find(text[i]);
    size_t lat15 = kLat15.find(text[i + 1]);
    size_t lon1 = kDegree.find(text[i + 2]);
    size_t lat1 = kDegree.find(text[i + 3]);
    if (lon15 == std::wstring_view::npos || lat15 == std::wstring_view::npos ||
        lon1 == std::wstring_view::npos || lat1 == std::wstring_view::npos)
        return false;
    i += 4;
    size_t first = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        ++i;
    size_t count = i - first;
    if (i < text.size() && std::wstring_view(L"SXRH").find(text[i]) == std::wstring_view::npos)
        return false;
    if (count != 4 && count != 6 && count != 8 && count != 10)
        return false;
    size_t half = count / 2;
    // Two digits are whole minutes; each further digit is one more decimal place.
    double scale = std::pow(10.0, static_cast<double>(half) - 2);
    auto minutes = [&](size_t from) {
        double value = 0;
        for (size_t k = 0; k < half; ++k)
            value = value * 10 + (text[from + k] - L'0');
        return value / scale;
    };
    double lonMinutes = minutes(first);
    double latMinutes = minutes(first + half);
    if (lonMinutes >= 60 || latMinutes >= 60)
        return false;
    // Outputs are written only on success. For NKPH24003000, N is 12 and P is 13: -180 + 180 + 13
    // + 24/60 = 13.4.
    lon = -180 + 15.0 * static_cast<double>(lon15) + static_cast<double>(lon1) + lonMinutes / 60;
    lat = -90 + 15.0 * static_cast<double>(lat15) + static_cast<double>(lat1) + latMinutes / 60;
    return true;
}
