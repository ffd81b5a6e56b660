/*
 * Turns PNG bytes into a bitmap in steps: the installed decoder fills a pixel vector, the colours
 * are premultiplied, and the result is copied into a new DIB section.
 */
#include "platform/gui/PngResource.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<PngDecoder> g_decoder{nullptr};

} // namespace

PngDecoder SetPngDecoder(PngDecoder decoder)
{
    return g_decoder.exchange(decoder);
}

void PremultiplyAlpha(std::vector<uint32_t>& pixels)
{
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        uint32_t out = a << 24;
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100.
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
        p = out;
    }
}

bool LoadPngResource(const CDC& dc, std::string_view png, std::unique_ptr<CBitmap>& image)
{
    // Read once, so the pointer tested is the one called even if another is installed meanwhile.
    const PngDecoder decode = g_decoder.load();
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The pixel count must match the size reported, since the copy below fills a bitmap of that
    // size.
    if (!decode || !decode(png, width, height, pixels) || width <= 0 || height <= 0 ||
        pixels.size() != size_t(width) * size_t(height))
        return false;
    std::unique_ptr<CBitmap> bitmap = dc.CreateDIBSection(width, height);
    if (!bitmap || !bitmap->GetBits())
        return false;
    PremultiplyAlpha(pixels);
    std::memcpy(bitmap->GetBits(), pixels.data(), pixels.size() * sizeof(uint32_t));
    image = std::move(bitmap);
    return true;
}
