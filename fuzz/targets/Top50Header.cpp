// Top50 map headers in both forms.
#include "raster/top50/Top50FuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzTop50Header(data, size), "FuzzTop50Header");
}
