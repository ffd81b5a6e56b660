/*
 * Looks up the program's fixed texts by number in a constant table. A compile-time check
 * guarantees strictly rising ids, which the binary search in FindStringResource depends on.
 * LoadStringResource builds on that search and hands back an owned copy. The table is constant, so
 * lookups share no state that changes.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    int id;
    const wchar_t* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {104, L"Windows sockets initialization failed."},
    {129, L"Open File"},
    {130, L"Save File"},
    {132, L"Edit Waypoint"},
    {133, L"Edit Routepoint"},
    {134, L"Edit Trackpoint"},
    {135, L"Save Gestures"},
    {136, L"Load Gestures"},
    {137, L"Export Map"},
    {138, L"Export"},
    {139, L"Import"},
    {140, L"Save Shortcuts"},
    {141, L"Load Shortcuts"},
    {142, L"Import Map"},
    {143, L"Save Map"},
    {144, L"Save Map Calibration"},
    {145, L"Map Recalibration"},
    {147, L"New Route"},
    {148, L"New Track"},
    {151, L"Edit Route"},
    {152, L"Edit Track"},
    {154, L"Edit Project"},
    {155, L"Reduce color depth"},
    {157, L"Save Typ File"},
    {158, L"Open Typ File"},
    {159, L"Open Garmin Map"},
    {164, L"Corridor search - Item selection"},
    {165, L"Add Curve - Item Selection"},
    {173, L"Map info (click)"},
    {174, L"Current position"},
    {175, L"Map zoom level"},
    {176, L"Map lock indicator"},
    {177, L"Route/track length"},
    {178, L"Routing profile (click)"},
    {179, L"Lomvarendo End-User License Agreement"},
    {180, L"Lomvarendo Licensing Information"},
    {181, L"Download Map"},
    {182, L"New Download Server"},
    {183, L"Edit Download Server"},
    {184, L"Edit Multiple Points"},
    {301, L"Invalid position value."},
    {303, L"The Garmin map is not available.\nPlease proceed to preferences and enter a valid Garmin "
          L"map path."},
    {304, L"Routing failed.\nYour current map doesn't contain routing information."},
    {305, L"Routing failed.\nThere is not enough memory available to calculate the path. To solve "
          L"the problem please use a smaller map or reduce the routing distance."},
    {306, L"Routing failed.\nNo valid path found to connect the wanted points using the current "
          L"profile."},
    {307, L"Routing is currently disabled.\nPlease select a routing profile from "
          L"Menu-Options-Preferences-Routing and try again."},
    {311, L"Sort cannot be applied to the current item.\nSelect the parent item 'Routes' or 'Tracks' before "
          L"sort."},
    {312, L"Sort can only be applied to waypoints."},
    {313, L"No GeoNames account defined in this settings. The built-in default account is used."},
    {401, L"Please select at least one gesture."},
    {402, L"Subdivision hot area.\nDrag top-left corner of subdivision inside to show content."},
    {403, L"Please select a route or track as basis for the corridor."},
    {404, L"Please select a track or route to be added."},
    {405, L"Append item?\nPress Yes to append item at end of list or No to insert item at current "
          L"position."},
};

// Compares neighbours with >=, so a repeated id fails as well as one out of order: 129, 130, 130
// returns false at i = 2.
constexpr bool IsSorted()
{
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(IsSorted(), "the string table must be sorted by id, each id once");

} // namespace

// On a miss text keeps the value the caller gave it. On a hit it views the table's literal, which
// lives as long as the program.
bool FindStringResource(int id, std::wstring_view& text)
{
    // Gives the first entry whose id is not below the key. For 146, which has no entry, that is
    // 147; for 500 it is the end of the table.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry& e, int key) { return e.id < key; });
    // The end must be tested before it->id is read. The id test then rejects a neighbour, such as
    // 147 found for 146.
    if (it == std::end(kStrings) || it->id != id)
        return false;
    // The length runs to the first null character, so a text with a null inside would be cut
    // there.
    text = it->text;
    return true;
}

// An unknown id and an entry with an empty text look the same here; callers that must tell them
// apart need FindStringResource.
std::wstring LoadStringResource(int id)
{
    std::wstring_view text;
    return FindStringResource(id, text) ? std::wstring(text) : std::wstring();
}
