// GPX files, with the entry point of the GPX file tests.
#include "formats/FilterGPXFileTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(GpxFuzzOne(data, size), "GpxFuzzOne");
}
