/*
 * Serves a FreeImage bitmap as the pixel source of a map writer. A bitmap comes from a guarded
 * file load or is passed in, and the object owns it from then on; size, depth, palette and pixels
 * are read from it on demand, while title and scale are kept beside it. Lines pass through
 * unturned, since FreeImage also counts them from the bottom.
 */
#include "raster/BitmapImage.h"

#include <algorithm>
#include <cstring>

#include <FreeImage.h>

#include "formats/ImageGuard.h"

namespace raster {

void BitmapImage::Unload::operator()(FIBITMAP* bitmap) const
{
    FreeImage_Unload(bitmap);
}

BitmapImage::BitmapImage(FIBITMAP* bitmap, std::string title, std::uint32_t scale)
    : m_bitmap(bitmap), m_title(std::move(title)), m_scale(scale)
{
}

BitmapImage::~BitmapImage() = default;

// The verdict of the guarded load stays here, so a caller learns of a failure only by the null.
std::unique_ptr<BitmapImage> BitmapImage::Load(const std::string& path, std::string title,
                                               std::uint32_t scale)
{
    ImageGuard::Verdict verdict;
    FIBITMAP* bitmap = ImageGuard::LoadFile(path, ImageGuard::kMapImage, verdict);
    if (!bitmap)
        return nullptr;
    return std::make_unique<BitmapImage>(bitmap, std::move(title), scale);
}

int BitmapImage::GetHeight() const
{
    return static_cast<int>(FreeImage_GetHeight(m_bitmap.get()));
}

int BitmapImage::GetWidth() const
{
    return static_cast<int>(FreeImage_GetWidth(m_bitmap.get()));
}

void BitmapImage::GetTitle(char* buffer, std::size_t size) const
{
    if (size == 0)
        return;
    // One byte is kept for the NUL: with size 5 and the title "Karte1", four bytes are copied and
    // "Kart" results.
    const std::size_t n = std::min(size - 1, m_title.size());
    std::memcpy(buffer, m_title.data(), n);
    buffer[n] = 0;
}

int BitmapImage::GetBitsPerPixel() const
{
    return static_cast<int>(FreeImage_GetBPP(m_bitmap.get()));
}

int BitmapImage::GetColors() const
{
    return static_cast<int>(FreeImage_GetColorsUsed(m_bitmap.get()));
}

void BitmapImage::GetPalette(PaletteEntry* entries, int count) const
{
    const RGBQUAD* palette = FreeImage_GetPalette(m_bitmap.get());
    const int n = std::min(count, GetColors());
    // FreeImage gives no palette for 24-bit images, in which case the entries stay untouched.
    for (int i = 0; palette && i < n; ++i)
        entries[i] = {palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed, 0};
}

const std::uint8_t* BitmapImage::GetScanLine(int line)
{
    if (line < 0 || line >= GetHeight())
        return nullptr;
    return FreeImage_GetScanLine(m_bitmap.get(), line);
}

// The part owns a copy of its pixels, so it may outlive this image; it inherits title and scale,
// but not the SetParts setting.
std::unique_ptr<MapCreator::Image> BitmapImage::GetPart(int left, int top, int right, int bottom)
{
    FIBITMAP* part = FreeImage_Copy(m_bitmap.get(), left, top, right, bottom);
    if (!part)
        return nullptr;
    return std::make_unique<BitmapImage>(part, m_title, m_scale);
}

} // namespace raster
