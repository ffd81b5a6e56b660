// FIT file data wrapped in a sound header and CRC, so that the decoder sees the damage.
#include "formats/FilterFITTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FitDataFuzzOne(data, size), "FitDataFuzzOne");
}
