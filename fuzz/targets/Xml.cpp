// The XML reader under every file format.
#include "model/text/XmlFuzzTest.cpp"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return lvfuzz::Check(XmlFuzzOne(data, size), "XmlFuzzOne");
}
