/*
 * Picks the large or small waypoint symbol strip by id; for other ids `data` keeps its old value.
 */
#include "resources/Bitmaps.h"

#include "resources/detail/SymbolStrip.h"

bool FindBitmapResource(int id, std::string_view& data)
{
    switch (id) {
    case kWaypointSymbolsBitmap:
        data = resources::detail::WaypointSymbolStrip();
        return true;
    case kSmallWaypointSymbolsBitmap:
        data = resources::detail::SmallWaypointSymbolStrip();
        return true;
    default:
        return false;
    }
}
