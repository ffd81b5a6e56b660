// Universal Transverse Mercator coordinates: zone, latitude band, easting and northing in
// metres, by the Krüger–Redfearn series on any ellipsoid (semi-major axis `a` in metres,
// inverse flattening `invf`). With the standard zone exceptions: 32V reaches west to 3°E,
// and north of 72° Svalbard has the zones 31X, 33X, 35X and 37X only.
//
// Accuracy on WGS84 against the exact transverse Mercator (GeographicLib, PROJ): within
// 0.1 mm in the standard zones and their exceptions, both ways.
#pragma once

#include <string>
#include <string_view>

namespace utm {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84InvF = 298.257223563;
constexpr double kScale = 0.9996;
// "CDEFGHJKLMNPQRSTUVWX": 8-degree bands from 80°S, X 12 degrees; index 0 is C.
constexpr std::wstring_view kBandLetters = L"CDEFGHJKLMNPQRSTUVWX";

} // namespace utm

// Zone (1..60), band index (0 = 'C' .. 19 = 'X'), easting and northing (with 10 000 km
// added south of the equator) of a position in degrees. False north of 84.5° or south of
// -80.5°, and for a longitude outside -180..180 or a value that is not finite.
bool LatLonToUtm(double lat, double lon, double a, double invf, double& easting, double& northing, int& band,
                 int& zone);

// The position in degrees of a UTM coordinate; bands C..M (index 0..9) are southern.
// False for a zone outside 1..60, a band index outside 0..19, a value that is not finite,
// or when the footpoint latitude does not converge.
bool UtmToLatLon(double easting, double northing, int band, int zone, double a, double invf, double& lat,
                 double& lon);

// "32U 391391E 5817855N" (zone, band letter, whole metres) of a position brought into
// range first; "---" outside the UTM area.
std::wstring FormatUtm(double lat, double lon, double a, double invf);

// Reads a WGS84 UTM text in one of three orders: "32U 391391 5817855",
// "32U 391391E 5817855N" (E and N in either order) and "32U N5817855 E391391". Numbers may
// have a decimal point; letters are capitals. The position is brought into range; false
// when it is not finite or cannot be.
bool ParseUtm(std::wstring_view text, double& lat, double& lon);
