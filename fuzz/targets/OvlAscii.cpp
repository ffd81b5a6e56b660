// ASCII overlays (an ini-like text).
#include "formats/OvlFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(OvlAsciiFuzzOne(data, size), "OvlAsciiFuzzOne");
}
