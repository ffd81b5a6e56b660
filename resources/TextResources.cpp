#include "resources/TextResources.h"

#include "resources/detail/LicenceTexts.h"

namespace {

// Newest first. Each entry: its date on a line of its own, then what changed, one line a
// change: the box wraps them at its width.
constexpr char kVersionHistory[] =
    "2026-12-14\r\n"
    "Version 0.1.0 (in development)\r\n"
    "- Settings kept in an ini file next to the program or in the user's configuration folder; "
    "stored secrets sealed with a per-user key.\r\n"
    "- Our own XML reader, text encodings, Base64 and URL encoding.\r\n"
    "- Project items (waypoints, routes, tracks) with length and elevation statistics; geodesic "
    "distances and bearings.\r\n"
    "- Top50 raster maps: header, tiles and the tile codec.\r\n"
    "- Garmin IMG maps: the container and its sub-files.\r\n"
    "- Common helpers: the file dialog, message boxes, window placements, duration and date texts, "
    "serial port probe, worker threads and the folder walk.\r\n";

// The placeholders of FormatCoordinate, in the order of its table; the examples are for
// latitude 52.12345678.
constexpr char kLatLonFormatHelp[] =
    "Longitude Latitude Format Placeholder\r\n"
    "\r\n"
    "%H, %h\themisphere letter: N or S for a latitude, E or W for a longitude (flags and width are "
    "ignored)\r\n"
    "%C\twhole degrees with sign; for latitude 52.12345678 \"%+03C\" gives \"+52\" (+ always shows the sign, "
    "0 pads to the width)\r\n"
    "%D\twhole degrees without sign; \"%02D\" gives \"52\"\r\n"
    "%M\twhole minutes; \"%02M\" gives \"07\"\r\n"
    "%S\tseconds, rounded to whole seconds; \"%02S\" gives \"24\"\r\n"
    "%c\tdecimal degrees with sign; \"%.8c\" gives \"52.12345678\" (.8: eight decimals)\r\n"
    "%p\tdecimal degrees with sign, fixed or exponent form, whichever is shorter; \"%p\" gives "
    "\"52.1235\"\r\n"
    "%d\tdecimal degrees without sign; \"%011.8d\" gives \"52.12345678\"\r\n"
    "%m\tdecimal minutes; \"%07.4m\" gives \"07.4074\"\r\n"
    "%s\tdecimal seconds; \"%05.2s\" gives \"24.44\"\r\n"
    "%G\tGEOREF (World Geographic Reference System), 4 digits per coordinate "
    "(latitude 52.5, longitude 13.4: NKPH24003000)\r\n"
    "%U\tUTM on WGS84: zone, band letter, easting and northing in metres; \"---\" beyond 84.5 degrees north "
    "and 80.5 south\r\n"
    "%Z\tnothing: as the longitude format beside %G or %U, the position stands in one text\r\n"
    "%%\ta percent sign\r\n"
    "\r\n";

constexpr char kRoutingHelp[] =
    "Routing works while a track is drawn on a routable Garmin map. Switch to such a map, start "
    "building a track and hold Ctrl: the route from the last point to the mouse cursor is shown. "
    "Click to accept it, release Ctrl to reject it. The profile above sets how the route is "
    "chosen.";

struct TextResource {
    int id;
    std::string_view text;
};

const TextResource kTexts[] = {
    {kVersionHistoryText, std::string_view(kVersionHistory, sizeof kVersionHistory - 1)},
    {kLatLonFormatHelpText, std::string_view(kLatLonFormatHelp, sizeof kLatLonFormatHelp - 1)},
    {kRoutingHelpText, std::string_view(kRoutingHelp, sizeof kRoutingHelp - 1)},
    {kAgreementText, resources::detail::AgreementText()},
    {kLicensingText, resources::detail::LicensingText()},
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
