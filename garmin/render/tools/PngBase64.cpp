/*
 * Packs 0x00RRGGBB pixels into a FreeImage bitmap, writes it as a PNG to a memory stream and
 * returns the stream's bytes as Base64 text; a failure at any step gives an empty string.
 */
#include "garmin/render/tools/PngBase64.h"

#include <FreeImage.h>

#include "model/text/Base64.h"

std::wstring EncodePngBase64(int width, int height, const std::vector<uint32_t>& pixels, bool keepDepth)
{
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return L"";
    const int bytesPerPixel = keepDepth ? 4 : 3;
    FIBITMAP* image = FreeImage_Allocate(width, height, 8 * bytesPerPixel);
    if (!image)
        return L"";
    for (int y = 0; y < height; ++y) {
        // FreeImage's rows run bottom-up.
        BYTE* row = FreeImage_GetScanLine(image, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            BYTE* pixel = row + bytesPerPixel * x;
            // The casts keep the low byte: 0x00FF8040 gives red 0xFF, green 0x80, blue 0x40.
            pixel[FI_RGBA_RED] = static_cast<BYTE>(c >> 16);
            pixel[FI_RGBA_GREEN] = static_cast<BYTE>(c >> 8);
            pixel[FI_RGBA_BLUE] = static_cast<BYTE>(c);
            if (keepDepth)
                pixel[FI_RGBA_ALPHA] = 255;
        }
    }
    std::wstring text;
    FIMEMORY* memory = FreeImage_OpenMemory();
    if (memory && FreeImage_SaveToMemory(FIF_PNG, image, memory, PNG_DEFAULT)) {
        BYTE* bytes = nullptr;
        DWORD size = 0;
        // The bytes belong to the memory stream, so they must be encoded before it is closed.
        if (FreeImage_AcquireMemory(memory, &bytes, &size))
            text = Base64EncodeBytes(bytes, size, kBase64NoLineBreaks);
    }
    if (memory)
        FreeImage_CloseMemory(memory);
    FreeImage_Unload(image);
    return text;
}
