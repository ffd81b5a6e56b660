// Binary overlays of version 2.
#include "formats/OvlFuzzTest.cpp"

#include "FuzzSupport.h"

// Hands the fuzzer's bytes unchanged to Ovl2FuzzOne and reports its result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(Ovl2FuzzOne(data, size), "Ovl2FuzzOne");
}
