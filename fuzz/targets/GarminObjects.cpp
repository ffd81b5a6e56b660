// Garmin map objects and labels: TRE, RGN, LBL and NET packed (see SubFileFuzz.h).
#include "garmin/img/GarminObjectsFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzGarminObjects(data, size), "FuzzGarminObjects");
}
