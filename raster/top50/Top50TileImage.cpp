/*
 * Turns one decoded tile into a PNG file. SavePng compares the given length with the bytes the
 * header's layout needs, picks one of three builders by bits per pixel, encodes the bitmap in
 * memory and passes the result to an atomic file write. The builders index the tile without checks
 * of their own, so the length check has to come before them. Tile rows run from the top while
 * FreeImage counts scan lines from the bottom, which is why each builder writes row y to line rows
 * - 1 - y.
 */
#include "raster/top50/Top50TileImage.h"

#include <memory>
#include <string_view>

#include <FreeImage.h>

#include "model/binary/Endian.h"
#include "platform/AtomicFile.h"
#include "platform/NativePath.h"

namespace Top50TileImage {
namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// Bytes a decoded tile of this layout holds.
std::size_t LayoutBytes(const Top50Header& h)
{
    const std::size_t w = h.tileWidth, rows = h.tileHeight;
    switch (h.bitsPerPixel) {
    case 4:
        // Two pixels share a byte and an odd width rounds down: a row 5 pixels wide takes 2 bytes.
        return (w / 2) * rows;
    case 8:
        return w * rows;
    case 16:
        return 2 * w * rows;
    case 24:
        return 3 * w * rows;
    default:
        return 0;
    }
}

Bitmap MakeIndexed(const Top50Header& h, const std::uint8_t* tile)
{
    const unsigned w = h.tileWidth, rows = h.tileHeight;
    Bitmap bitmap(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(rows), 8));
    if (!bitmap)
        return bitmap;
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    // Sets the full 256 entries, so a pixel whose index is at or past h.colours comes out black.
    for (int i = 0; i < 256; ++i) {
        const bool used = i < h.colours;
        palette[i].rgbBlue = used ? h.palette[i][0] : 0;
        palette[i].rgbGreen = used ? h.palette[i][1] : 0;
        palette[i].rgbRed = used ? h.palette[i][2] : 0;
        palette[i].rgbReserved = 0;
    }
    const std::size_t stride = h.bitsPerPixel == 4 ? w / 2 : w;
    for (unsigned y = 0; y < rows; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(rows - 1 - y));
        const std::uint8_t* src = tile + std::size_t{y} * stride;
        for (unsigned x = 0; x < w; ++x) {
            // At 4 bits the byte 0x3A gives index 10 for the even x and 3 for the odd x after it.
            if (h.bitsPerPixel == 8) {
                line[x] = src[x];
            } else if (x / 2 < stride) {
                // The low nibble is the left pixel of a pair.
                line[x] = (x & 1) ? (src[x / 2] >> 4) : (src[x / 2] & 0x0F);
            } else {
                // The last pixel of an odd width has no byte: with w = 5 the stride is 2 and x = 4
                // asks for byte 2, which belongs to the next row.
                line[x] = 0;
            }
        }
    }
    return bitmap;
}

Bitmap MakeGrey16(const Top50Header& h, const std::uint8_t* tile)
{
    const unsigned w = h.tileWidth, rows = h.tileHeight;
    Bitmap bitmap(FreeImage_AllocateT(FIT_UINT16, static_cast<int>(w), static_cast<int>(rows)));
    if (!bitmap)
        return bitmap;
    for (unsigned y = 0; y < rows; ++y) {
        auto* line =
            reinterpret_cast<WORD*>(FreeImage_GetScanLine(bitmap.get(), static_cast<int>(rows - 1 - y)));
        // Samples are two bytes each, so row 3 of a tile 256 wide starts at byte 1536. They are
        // copied unscaled, markers for missing elevations included.
        const std::uint8_t* src = tile + 2 * std::size_t{y} * w;
        for (unsigned x = 0; x < w; ++x)
            line[x] = model::binary::LoadU16Le(src + 2 * x);
    }
    return bitmap;
}

Bitmap MakeRgb(const Top50Header& h, const std::uint8_t* tile)
{
    const unsigned w = h.tileWidth, rows = h.tileHeight;
    Bitmap bitmap(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(rows), 24));
    if (!bitmap)
        return bitmap;
    // The tile holds a full red plane, then green, then blue. In a 4 by 2 tile a plane is 8 bytes,
    // so pixel x = 1, y = 1 takes bytes 5, 13 and 21.
    const std::size_t plane = std::size_t{w} * rows;
    for (unsigned y = 0; y < rows; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(rows - 1 - y));
        const std::size_t at = std::size_t{y} * w;
        for (unsigned x = 0; x < w; ++x) {
            line[3 * x + FI_RGBA_RED] = tile[at + x];
            line[3 * x + FI_RGBA_GREEN] = tile[plane + at + x];
            line[3 * x + FI_RGBA_BLUE] = tile[2 * plane + at + x];
        }
    }
    return bitmap;
}

} // namespace

bool SavePng(const Top50Header& header, const std::uint8_t* tile, std::size_t length,
             const std::wstring& path)
{
    const std::size_t needed = LayoutBytes(header);
    // A needed size of 0 covers both an unsupported depth and a tile without pixels. The INT32_MAX
    // limits keep the casts to int in the builders from changing the dimensions.
    if (!tile || needed == 0 || length < needed || header.tileWidth > INT32_MAX ||
        header.tileHeight > INT32_MAX)
        return false;
    Bitmap bitmap;
    switch (header.bitsPerPixel) {
    case 4:
    case 8:
        bitmap = MakeIndexed(header, tile);
        break;
    case 16:
        bitmap = MakeGrey16(header, tile);
        break;
    default:
        // Only 24 bits arrive here, since LayoutBytes gives 0 for any depth without a case.
        bitmap = MakeRgb(header, tile);
        break;
    }
    if (!bitmap)
        return false;
    // Encoded in memory and written by us: FreeImage's file writer ignores the results of
    // its writes and of the close, so a full disk would leave an empty file that
    // replaces a good one.
    std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get(), PNG_DEFAULT))
        return false;
    // The acquired pointer refers to the stream's own buffer, so memory must stay open until the
    // write has returned.
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data)
        return false;
    return WriteFileAtomically(NativePath(path), std::string_view(reinterpret_cast<const char*>(data), size));
}

} // namespace Top50TileImage
