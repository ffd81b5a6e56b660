// TCX files: whatever is read lies on the earth.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "formats/FilterTCX.h"
#include "model/items/ProjectData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> buffer(data, data + size); // exact size: ASan sees overreads
    ProjectData project;
    if (!FilterTCX::Parse(project, buffer.data(), buffer.data() + buffer.size()))
        return 0;
    return lvfuzz::Check(lvfuzz::CheckPoints(project), "FilterTCX::Parse");
}
