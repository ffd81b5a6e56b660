// Garmin IMG containers through both readers, every map built and walked.
#include "garmin/img/GarminImgFuzzTest.cpp"

#include <unistd.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers open files by path; one scratch file per process.
    static const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("lvfuzz-img-" + std::to_string(::getpid()) + ".img");
    return lvfuzz::Check(FuzzGarminImg(data, size, scratch), "FuzzGarminImg");
}
