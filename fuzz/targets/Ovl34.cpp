// Binary overlays of versions 3 and 4.
#include "formats/OvlFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(Ovl34FuzzOne(data, size), "Ovl34FuzzOne");
}
