// NMEA logs: whatever is read lies on the earth.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "formats/FilterNmea.h"
#include "model/items/ProjectData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FilterNmea filter;
    ProjectData project;
    if (!filter.Import(lvfuzz::ScratchFile(data, size, ".nmea"), project))
        return 0;
    return lvfuzz::Check(lvfuzz::CheckPoints(project), "FilterNmea::Import");
}
