// Geotagged JPEG and TIFF photos: the EXIF GPS block becomes at most one sound waypoint.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "formats/FilterJPG.h"
#include "model/items/ProjectData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // JPEG and TIFF are told apart by their first bytes, not by the name.
    FilterJPG filter;
    ProjectData project;
    if (!filter.Import(lvfuzz::ScratchFile(data, size, ".jpg"), project))
        return 0;
    const bool one = project.m_waypoints.m_points.GetCount() <= 1;
    return lvfuzz::Check(one ? lvfuzz::CheckPoints(project) : 1, "FilterJPG::Import");
}
