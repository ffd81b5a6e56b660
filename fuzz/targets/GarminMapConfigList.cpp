// The saved Garmin map configurations (the setting GarminRecentMaps), with the entry point
// of the list's tests: what is read survives a save and a second read.
#include "model/settings/GarminMapConfigListTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(GarminMapConfigListFuzzOne(data, size), "GarminMapConfigListFuzzOne");
}
