// GEOREF, the World Geographic Reference System: four letters for the 15-degree and the
// 1-degree cell, then the minutes of longitude and latitude within the cell.
#pragma once

#include <string>
#include <string_view>

// The GEOREF text of a position in degrees (brought into range first), with `digits`
// (limited to 2..4) digits of minutes per coordinate: 2 whole minutes, 3 tenths, 4
// hundredths. Minutes are truncated, so the text names the cell that holds the position.
// Latitude 52.5, longitude 13.4 give "NKPH24003000". A non-finite position gives "---".
std::wstring FormatGeoref(double lat, double lon, int digits);

// Reads "NKPH2400 3000"-style texts without the blank: four capital letters and 4, 6, 8 or
// 10 digits (the first half the longitude minutes, the second the latitude minutes, each
// starting with the tens of minutes). Leading and trailing blanks and tabs are allowed; a
// letter S, X, R or H after the digits ends the text (what follows is not read). Gives the
// south-west corner of the cell in degrees; false for anything else.
bool ParseGeoref(std::wstring_view text, double& lat, double& lon);
