/*
 * Builds the solid, dashed and dotted pens through one helper, and copies packed bitmaps only when
 * the sizes in their header fit the given bytes.
 */
#include "garmin/render/GarminPens.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 40;

// An empty dash list makes a solid pen; the result is null when the pen cannot be created.
std::unique_ptr<CPen> MakePen(int width, COLORREF colour, bool flatCaps, std::vector<uint32_t> userStyle)
{
    auto pen = std::make_unique<CPen>();
    int style = PS_GEOMETRIC | PS_JOIN_ROUND | (flatCaps ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND);
    style |= userStyle.empty() ? PS_SOLID : PS_USERSTYLE;
    if (!pen->ExtCreatePen(style, width, colour, userStyle))
        return nullptr;
    return pen;
}

uint32_t Unsigned(int width)
{
    // A negative width would otherwise wrap to a huge dash length.
    return width > 0 ? static_cast<uint32_t>(width) : 0;
}

} // namespace

std::unique_ptr<CPen> CreateSolidPen(int width, COLORREF colour, bool flatCaps)
{
    return MakePen(width, colour, flatCaps, {});
}

std::unique_ptr<CPen> CreateDashedPen(int width, COLORREF colour, bool flatCaps)
{
    // Width 2 gives dashes and gaps of 14.
    return MakePen(width, colour, flatCaps, {7 * Unsigned(width), 7 * Unsigned(width)});
}

std::unique_ptr<CPen> CreateDottedPen(int width, COLORREF colour, bool flatCaps)
{
    return MakePen(width, colour, flatCaps, {1, 3 * Unsigned(width)});
}

PackedDib CopyPackedDib(const uint8_t* dib, size_t size)
{
    if (!dib || size < kHeaderSize)
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, kHeaderSize);
    // Added in 64 bits so that large header values cannot wrap past the check. With 16 colours and
    // 128 image bytes the total is 40 + 64 + 128 = 232; bytes beyond it are not copied.
    const uint64_t total = kHeaderSize + 4ull * header.biClrUsed + header.biSizeImage;
    if (total > size)
        return {};
    return PackedDib(dib, dib + total);
}

bool ReadDibHeader(const PackedDib& dib, BITMAPINFOHEADER& header)
{
    if (dib.size() < kHeaderSize)
        return false;
    static_assert(sizeof(BITMAPINFOHEADER) == kHeaderSize);
    std::memcpy(&header, dib.data(), kHeaderSize);
    return true;
}
