#include "resources/TextResources.h"

namespace {

// Newest first. Each entry: its date on a line of its own, then what changed.
constexpr char kVersionHistory[] =
    "2026-12-14\r\n"
    "Version 0.1.0 (in development)\r\n"
    "- Settings kept in an ini file next to the program or in the user's configuration\r\n"
    "  folder; stored secrets sealed with a per-user key.\r\n"
    "- Our own XML reader, text encodings, Base64 and URL encoding.\r\n"
    "- Project items (waypoints, routes, tracks) with length and elevation statistics;\r\n"
    "  geodesic distances and bearings.\r\n"
    "- Top50 raster maps: header, tiles and the tile codec.\r\n"
    "- Garmin IMG maps: the container and its sub-files.\r\n"
    "- Common helpers: the file dialog, message boxes, window placements, duration and\r\n"
    "  date texts, serial port probe, worker threads and the folder walk.\r\n";

// The placeholders of FormatCoordinate, in the order of its table.
constexpr char kLatLonFormatHelp[] =
    "Longitude Latitude Format Placeholder\r\n"
    "\r\n"
    "%H, %h\themisphere letter: N or S for a latitude, E or W for a longitude\r\n"
    "%C\twhole degrees with sign\r\n"
    "%D\twhole degrees without sign\r\n"
    "%M\twhole minutes\r\n"
    "%S\tseconds, rounded to whole seconds\r\n"
    "%c\tdecimal degrees with sign\r\n"
    "%p\tdecimal degrees with sign, fixed or exponent form, whichever is shorter\r\n"
    "%d\tdecimal degrees without sign\r\n"
    "%m\tdecimal minutes\r\n"
    "%s\tdecimal seconds\r\n"
    "%G\tGEOREF (World Geographic Reference System), 4 digits per coordinate\r\n"
    "%U\tUTM on WGS84: zone, band letter, easting and northing in metres\r\n"
    "%Z\tnothing: as the longitude format beside %G or %U, the position stands alone\r\n"
    "%%\ta percent sign\r\n"
    "\r\n"
    "Between the % and the letter, flags, width and precision work as in C's printf\r\n"
    "(+ always shows the sign, 0 pads with zeros, .4 gives four decimals); other text\r\n"
    "is copied as it stands. The hemisphere letter ignores flags and width.\r\n"
    "Examples for latitude 52.12345678:\r\n"
    "%+03C %07.4m\t+52 07.4074\r\n"
    "%H%D %m\tN52 7.407407 (the format used when none is given)\r\n"
    "%02D %02M %05.2s %H\t52 07 24.44 N\r\n";

struct TextResource {
    int id;
    std::string_view text;
};

constexpr TextResource kTexts[] = {
    {kVersionHistoryText, std::string_view(kVersionHistory, sizeof kVersionHistory - 1)},
    {kLatLonFormatHelpText, std::string_view(kLatLonFormatHelp, sizeof kLatLonFormatHelp - 1)},
};

} // namespace

bool FindTextResource(int id, std::string_view& text)
{
    for (const TextResource& resource : kTexts) {
        if (resource.id == id) {
            text = resource.text;
            return true;
        }
    }
    return false;
}
