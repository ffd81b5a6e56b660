// Garmin road records and road graph: the sub-files of a routable map packed.
#include "garmin/img/routing/GarminGraphFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(FuzzGarminGraph(data, size), "FuzzGarminGraph");
}
