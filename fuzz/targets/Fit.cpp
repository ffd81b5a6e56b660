// FIT files as they come, with the entry point of the FIT tests.
#include "formats/FilterFITTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FitFuzzOne(data, size), "FitFuzzOne");
}
