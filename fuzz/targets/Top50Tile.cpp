// Top50 tiles as stored (the LZW codes).
#include "raster/top50/Top50FuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzTop50TileDecode(data, size), "FuzzTop50TileDecode");
}
