// Top50 maps: a u32 header length, the header, then the raster file.
#include "raster/top50/Top50FuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzTop50Map(data, size), "FuzzTop50Map");
}
