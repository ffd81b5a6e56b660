// JNG files built chunk by chunk around a JPEG, for the tests of the image decoder's JNG walk:
// FreeImage writes JNG too, but only one layout of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <FreeImage.h>

#include "support/ImageReproducers.h"

namespace jngtest {

// A chunk with the CRC given (FreeImage's reader takes 0 for a chunk without a body before
// any chunk has had one).
inline std::string ChunkWithCrc(std::string_view type, std::string_view data, uint32_t crc)
{
    using lvtest::images::Be32;
    return Be32(static_cast<uint32_t>(data.size())) + std::string(type) + std::string(data) + Be32(crc);
}

inline std::string Chunk(std::string_view type, std::string_view data)
{
    return ChunkWithCrc(type, data, lvtest::images::Crc32(std::string(type) + std::string(data)));
}

inline std::string Signature()
{
    return std::string("\x8BJNG\r\n\x1A\n", 8);
}

// JHDR of 8-bit samples: colour type 10 (colour), 8 (grey), 14 or 12 (with alpha); an alpha
// depth other than 0 comes in IDAT chunks, as a PNG's grey samples.
inline std::string Jhdr(uint32_t width, uint32_t height, uint8_t colourType = 10, uint8_t alphaDepth = 0)
{
    using lvtest::images::Be32;
    const char rest[] = {static_cast<char>(colourType), 8, 8, 0, static_cast<char>(alphaDepth), 0, 0, 0};
    return Chunk("JHDR", Be32(width) + Be32(height) + std::string(rest, sizeof rest));
}

// JDAT chunks of at most `chunk` bytes each holding `jpeg`.
inline std::string Jdat(std::string_view jpeg, size_t chunk = 8192)
{
    std::string out;
    for (size_t at = 0; at < jpeg.size(); at += chunk)
        out += Chunk("JDAT", jpeg.substr(at, std::min(chunk, jpeg.size() - at)));
    return out;
}

// A colour JNG of the JPEG, its JDAT chunks `chunk` bytes long.
inline std::string Jng(std::string_view jpeg, uint32_t width, uint32_t height, size_t chunk = 8192)
{
    return Signature() + Jhdr(width, height) + Jdat(jpeg, chunk) + Chunk("IEND", "");
}

// The IDAT chunks of an 8-bit grey PNG of `width` x `height` (FreeImage's 8-bit bitmaps start
// with a grey palette), with a gradient: an alpha layer.
inline std::string AlphaIdat(int width, int height)
{
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(width, height, 8),
                                                                  &FreeImage_Unload);
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<BYTE>(x / 16 + y / 16 * 7);
    }
    const std::string png = lvtest::images::Encode(bitmap.get(), FIF_PNG);
    std::string idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
                                static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
                                static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
                                static_cast<unsigned char>(png[at + 3]);
        if (png.compare(at + 4, 4, "IDAT") == 0)
            idat += png.substr(at, 12 + length);
        at += 12 + length;
    }
    return idat;
}

} // namespace jngtest
