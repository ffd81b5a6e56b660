// Coordinate texts as the user types or pastes them.
#include "model/geo/CoordinateTextFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(CoordinateTextFuzzOne(data, size), "CoordinateTextFuzzOne");
}
