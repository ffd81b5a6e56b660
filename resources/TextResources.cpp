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

} // namespace

bool FindTextResource(int id, std::string_view& text)
{
    if (id != kVersionHistoryText)
        return false;
    text = std::string_view(kVersionHistory, sizeof kVersionHistory - 1);
    return true;
}
