// Latitudes and longitudes as text, by a format with placeholders that the user may edit:
//   %H, %h  hemisphere letter (N/S for a latitude, E/W for a longitude)
//   %C      whole degrees with sign       %c  decimal degrees with sign
//   %D      whole degrees                 %d  decimal degrees
//   %M      whole minutes                 %m  decimal minutes
//   %S      rounded seconds               %s  decimal seconds
//   %p      degrees with sign, %g style   %G  GEOREF of the position
//   %U      UTM of the position (WGS84)   %Z  nothing      %%  a percent sign
// Between '%' and the letter: printf's flags "-+ 0#", width (up to 64) and precision (up
// to 20); "%+03C %07.4m" gives "+52 07.4074" for latitude 52.12345678. A conversion
// holding anything else ("%*D", "%5.2f") is copied as it stands, as is a '%' that ends
// the format or has no placeholder letter after it.
#pragma once

#include <string>
#include <string_view>

// The text of the latitude (`isLatitude`) or the longitude of a position in degrees. An
// empty format means "%H%D %m" ("N52 7.407407"). Whole degrees, minutes and seconds are
// taken from the same value, so a coordinate just below a whole degree or minute shows as
// the next one ("%C %02M" of 52.9999999999 is "53 00"), and "%C" shows the sign even when
// the whole degrees are 0 ("-0 30.0000" for -0.5).
std::wstring FormatCoordinate(double lat, double lon, bool isLatitude, std::wstring_view format);
std::wstring FormatLatitude(double lat, double lon, std::wstring_view format);
std::wstring FormatLongitude(double lat, double lon, std::wstring_view format);

// "latitude, longitude" (swapped: "longitude, latitude"); when one text is empty the other
// stands alone, so "%G" with "%Z" gives the GEOREF text alone.
std::wstring FormatLatLon(double lat, double lon, bool swap, std::wstring_view latFormat,
                          std::wstring_view lonFormat);
