// Gesture sets (the setting GesturesV2 and ".lvg" files), with the entry point of the
// gesture set tests.
#include "model/ui/GestureSetTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(GestureSetFuzzOne(data, size), "GestureSetFuzzOne");
}
