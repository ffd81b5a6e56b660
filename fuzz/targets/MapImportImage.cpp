// Map calibration's image import (import-source) on an image file: the image opens in a
// depth the map creator writes, or does not open with one of its messages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "raster/calibration/RasterMapImportImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool couldNotOpen = false;
    std::wstring error;
    RasterMapImportImage image(lvfuzz::ScratchFile(data, size, ".png"), couldNotOpen, error);
    if (couldNotOpen)
        return lvfuzz::Check(error == L"Unable to open image." && !image.IsValid() ? 0 : 1, "open");
    if (!image.IsValid())
        return lvfuzz::Check(error == L"The image contains to many colors." ||
                                     error == L"Not enough memory to convert the image."
                                 ? 0
                                 : 1,
                             "refusal");
    const int bits = image.GetBitsPerPixel();
    const bool sound = (bits == 4 || bits == 8 || bits == 24) && image.GetWidth() > 0 &&
                       image.GetHeight() > 0 && image.GetScanLine(image.GetHeight() - 1) != nullptr;
    return lvfuzz::Check(sound ? 0 : 1, "RasterMapImportImage");
}
