/*
 * Turns an 8-bit bitmap file held in memory into a top-down array of colours, looking each index
 * up in the palette once. Decode checks the header and the bounds of both palette and rows before
 * it reads a pixel, and sets the size last. A failed call therefore leaves a 0 by 0 bitmap, for
 * which GetPixel returns CLR_INVALID.
 */
#include "mapview/view/detail/PaletteBitmap.h"

#include <cstdint>

#include "model/binary/ByteCursor.h"

namespace mapview::detail {

bool PaletteBitmap::Decode(std::string_view file)
{
    m_width = m_height = 0;
    m_pixels.clear();
    const model::binary::ByteCursor bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    uint16_t magic = 0, planes = 0, bits = 0;
    uint32_t offset = 0, headerSize = 0, width = 0, height = 0, compression = 0, used = 0;
    if (!bytes.U16(0, magic) || magic != 0x4D42 || !bytes.U32(10, offset) || !bytes.U32(14, headerSize) ||
        headerSize < 40 || !bytes.U32(18, width) || !bytes.U32(22, height) || !bytes.U16(26, planes) ||
        !bytes.U16(28, bits) || !bytes.U32(30, compression) || !bytes.U32(46, used))
        return false;
    // Rows bottom-up when the height is positive.
    const bool topDown = int32_t(height) < 0;
    // Widened before the sign is changed, since negating the lowest 32-bit value would overflow;
    // the size limit below then refuses it.
    const int64_t h = topDown ? -int64_t(int32_t(height)) : int64_t(int32_t(height));
    const int64_t w = int32_t(width);
    if (planes != 1 || bits != 8 || compression != 0 || w <= 0 || h <= 0 || w > 1 << 16 || h > 1 << 16)
        return false;
    // A count of zero stands for the full 256 entries in this format.
    if (used == 0 || used > 256)
        used = 256;
    const uint8_t* palette = bytes.At(14 + uint64_t(headerSize), uint64_t(used) * 4);
    // Rows are padded to a multiple of 4 bytes, so a width of 5 takes 8.
    const uint64_t stride = (uint64_t(w) + 3) / 4 * 4;
    const uint8_t* rows = bytes.At(offset, stride * uint64_t(h));
    if (!palette || !rows)
        return false;
    m_pixels.resize(size_t(w) * size_t(h));
    for (int64_t y = 0; y < h; ++y) {
        // In a bottom-up file of 3 rows, y = 0 reads stored row 2.
        const uint8_t* row = rows + stride * uint64_t(topDown ? y : h - 1 - y);
        for (int64_t x = 0; x < w; ++x) {
            const unsigned i = row[x];
            // An index past the palette reads as black.
            const uint8_t* q = i < used ? palette + 4 * i : nullptr;
            // Palette entries are stored blue, green, red.
            m_pixels[size_t(y * w + x)] = q ? RGB(q[2], q[1], q[0]) : RGB(0, 0, 0);
        }
    }
    m_width = int(w);
    m_height = int(h);
    return true;
}

COLORREF PaletteBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

} // namespace mapview::detail
