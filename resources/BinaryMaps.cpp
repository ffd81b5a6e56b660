/*
 * Turns an outline id into a view of its data; an unknown id returns false and leaves `data`
 * unchanged.
 */
#include "resources/BinaryMaps.h"

#include "resources/detail/WorldOutlines.h"

bool FindBinaryMap(int id, std::string_view& data)
{
    switch (id) {
    case kWorldCoastlines:
        data = resources::detail::WorldCoastlines();
        return true;
    case kWorldBorders:
        data = resources::detail::WorldBorders();
        return true;
    default:
        return false;
    }
}
