/*
 * Decides map by map whether the filter leaves it out, replaying the parsed boxes in order against
 * the map's bounding box. Each map left out is appended to the list without a check for
 * duplicates, so testing one twice lists it twice.
 */
#include "garmin/img/GarminTileFilter.h"

#include <algorithm>

#include "garmin/img/GarminSubImage.h"

namespace {

// Two closed intervals share a point.
bool Overlaps(double lo1, double hi1, double lo2, double hi2)
{
    return lo1 <= hi2 && lo2 <= hi1;
}

} // namespace

bool GarminTileFilter::SetText(std::wstring_view text, size_t* errorPosition)
{
    m_filtered.clear();
    return m_expression.Parse(text, errorPosition);
}

bool GarminTileFilter::Matches(const GarminSubImage* image)
{
    // Without a tile directory there is no bounding box to test or list, so the list stays as it
    // is.
    if (!image || !image->GetTre())
        return true;
    const GarminTre& tre = *image->GetTre();
    const double north = tre.GetNorth(), south = tre.GetSouth(), west = tre.GetWest();
    double east = tre.GetEast();
    // Both edges at -180 mean a map around the whole globe, not one of zero width.
    if (east == west && west == -180.0)
        east = 180.0;

    bool leaveOut = false;
    bool first = true;
    for (const GarminTileBox& box : m_expression.GetBoxes()) {
        const double boxNorth = std::max(box.lat1, box.lat2), boxSouth = std::min(box.lat1, box.lat2);
        const double boxWest = box.lon1, boxEast = box.lon2;
        if (!box.exclude) {
            // A map at longitude 10 to 11, latitude 45 to 46 touches a plain box of 0 to 10, 40 to
            // 50 and is kept; a following NOT box of 9 to 12, 44 to 47 encloses it and leaves it
            // out.
            if (first)
                leaveOut = true;
            // Any overlap keeps the map, also a map larger than the box on every side.
            if (Overlaps(boxWest, boxEast, west, east) && Overlaps(boxSouth, boxNorth, south, north))
                leaveOut = false;
        } else {
            if (first)
                leaveOut = false;
            if (west >= boxWest && east <= boxEast && south >= boxSouth && north <= boxNorth)
                leaveOut = true;
        }
        first = false;
    }
    if (leaveOut) {
        FilteredTile tile;
        tile.name = image->GetNameText();
        tile.north = north;
        tile.east = east;
        tile.south = south;
        tile.west = west;
        m_filtered.push_back(std::move(tile));
    }
    return leaveOut;
}
