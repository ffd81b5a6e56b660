/*
 * Maps a help context to a topic name by binary search in a constant table. Several contexts may
 * share a topic, but a context should stand in one row only, because the search returns the first
 * match.
 */
#include "shell/help/HelpTopicMap.h"

#include <algorithm>
#include <iterator>

namespace {

using Row = HelpTopicMap::Row;

// Sorted by context.
constexpr Row kRows[] = {
    {0x20066, L"HELP_WAYPOINTS_ROUTES_TRACKS"}, // edit route
    {0x20080, L"HELP__CONTENTS"},               // main window
    {0x20086, L"HELP_WAYPOINTS_ROUTES_TRACKS"}, // edit track
    {0x2008C, L"HELP_WAYPOINTS_ROUTES_TRACKS"}, // point editor
    {0x2008D, L"HELP_CREATE_MILESTONES"},
    {0x20091, L"HELP_ELEVATION_TUTORIAL"}, // elevation pane
    {0x2009C, L"HELP_MOUSE_GESTURES"},
    {0x200A7, L"HELP_RASTER_MAP"}, // raster map preferences
    {0x200AE, L"HELP_KEYBOARD_SHORTCUTS"},
    {0x200B6, L"HELP_RASTER_MAP_CALIBRATION"}, // map import
    {0x200BB, L"HELP_RASTER_MAP_DOWNLOAD"},
    {0x200BE, L"HELP_RASTER_MAP"},         // raster map explorer
    {0x200C2, L"HELP_RASTER_MAP"},         // calibration/download preferences
    {0x200C4, L"HELP_ELEVATION_TUTORIAL"}, // elevation preferences
    {0x200D4, L"HELP_GARMIN_MAP"},
    {0x200DB, L"HELP_POINT_RENAMING"},
    {0x200E2, L"HELP_GARMIN_SEARCH"},
    {0x20106, L"HELP_MOUSE_FUNCTIONS"},
    {0x20107, L"HELP_COURSE_WIZARD"},
    {0x20111, L"HELP_OSM_XML_WIZARD"},
    {0x2011D, L"HELP_TIME_PLANNER"},
    {0x2013B, L"HELP_IMPORT_EXPORT"},
    {0x2013C, L"HELP_RELIEF_SHADING"},
    {0x2013D, L"HELP_RASTER_MAP_CALIBRATION"}, // edit server
    {0x27004, L"HELP_IMPORT_EXPORT"},          // file open dialog
    {0x27005, L"HELP_IMPORT_EXPORT"},          // file save dialog
};

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const HelpTopicMap::Row> HelpTopicMap::Rows()
{
    return kRows;
}

bool HelpTopicMap::FindTopic(uint32_t context, std::wstring& topic)
{
    // A row added out of order could make this search miss it or its neighbours.
    const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), context,
                                     [](const Row& row, uint32_t id) { return row.context < id; });
    // The search stops at the first row not below the context: 0x20081 lands on 0x20086 and is
    // refused, while 0x27006 runs past the end, which must be tested before the row is read.
    if (it == std::end(kRows) || it->context != context)
        return false;
    topic = it->topic;
    return true;
}
