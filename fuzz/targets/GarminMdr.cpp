// The search index of a map product (MDR and MPS) with its map: packed (see SubFileFuzz.h).
#include "garmin/img/search/GarminMdrFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzGarminMdr(data, size), "FuzzGarminMdr");
}
