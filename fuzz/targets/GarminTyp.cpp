// A TYP style file: its header, definitions and draw order.
#include "garmin/render/GarminTypFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzGarminTyp(data, size), "FuzzGarminTyp");
}
