/*
 * Serves the longer built-in texts by id with a linear search over a small table. Three texts are
 * literals defined here and two come from functions in resources::detail. The table holds views of
 * them, so a lookup copies no text and the caller gets a view as well.
 */
#include "resources/TextResources.h"

#include "resources/detail/LicenceTexts.h"

namespace {

// Newest first. Each entry: its date on a line of its own, then what changed, one line a
// change: the box wraps them at its width.
constexpr char kVersionHistory[] =
    "2026-12-14\r\n"
    "Version 0.1.0, the first version\r\n"
    "- Plan tours as projects of waypoints, routes and tracks: edit them in the project tree, the "
    "point list and on the map, with unlimited undo.\r\n"
    "- Open and save GPX, TCX, FIT, NMEA and Top50 overlay (OVL) files; take positions from the "
    "photos' EXIF data.\r\n"
    "- Maps: Garmin IMG maps with their TYP styles, routing on routable Garmin maps, Top50 raster "
    "maps and web-map tiles; make raster maps from scanned images or downloaded tiles.\r\n"
    "- Elevation profiles and diagrams of heart rate, cadence, power, speed and gradient; "
    "elevations from SRTM tiles, Top50 data and web services.\r\n"
    "- Find places online, create milestones, rename points by pattern and plan times with the "
    "Time Planner.\r\n"
    "- Send waypoints, routes and tracks to Garmin receivers over a serial port or USB and "
    "receive them; show a live position from a Garmin or NMEA receiver.\r\n"
    "- Print and preview the map and the elevation profile; keyboard shortcuts and mouse "
    "gestures of your own; help pages, opened with F1 from the dialogs.\r\n";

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

// One paragraph without line ends, unlike the two texts before it, so the place that shows it has
// to wrap it. The words "The profile above" fit only where the text stands below the profile
// choice.
constexpr char kRoutingHelp[] =
    "Routing works while a track is drawn on a routable Garmin map. Switch to such a map, start "
    "building a track and hold Ctrl: the route from the last point to the mouse cursor is shown. "
    "Click to accept it, release Ctrl to reject it. The profile above sets how the route is "
    "chosen.";

// The view does not own its characters, so whatever a row points at must outlive the table.
struct TextResource {
    int id;
    std::string_view text;
};

// sizeof counts the terminating null, hence the - 1: "ab" has size 3 and a view of length 2. This
// works because the texts are arrays; declared as pointers, sizeof would give the pointer's size.
// The last two rows call ordinary functions, so the table may be filled only during start-up, and
// static initialisers elsewhere should not rely on it.
const TextResource kTexts[] = {
    {kVersionHistoryText, std::string_view(kVersionHistory, sizeof kVersionHistory - 1)},
    {kLatLonFormatHelpText, std::string_view(kLatLonFormatHelp, sizeof kLatLonFormatHelp - 1)},
    {kRoutingHelpText, std::string_view(kRoutingHelp, sizeof kRoutingHelp - 1)},
    {kAgreementText, resources::detail::AgreementText()},
    {kLicensingText, resources::detail::LicensingText()},
};

} // namespace

// These ids are separate from those of the string table: 180, 311 and 312 occur in both with
// different texts. A miss leaves text unchanged.
bool FindTextResource(int id, std::string_view& text)
{
    // The rows need no order. If an id were entered twice, the first row would win.
    for (const TextResource& resource : kTexts) {
        if (resource.id == id) {
            text = resource.text;
            return true;
        }
    }
    return false;
}
