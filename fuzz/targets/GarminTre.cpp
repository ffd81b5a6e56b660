// The tile directory (TRE) of a Garmin map alone.
#include "garmin/img/GarminImgFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzGarminTre(data, size), "FuzzGarminTre");
}
