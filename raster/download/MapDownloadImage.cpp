/*
 * Serves a download's pixels to the map creator, either from a bitmap it owns or from a tile
 * source it only points to. GetPart works in both modes and returns a bitmap-backed image of its
 * own; GetScanLine needs the bitmap.
 */
#include "raster/download/MapDownloadImage.h"

#include <algorithm>
#include <cstring>

#include "model/text/TextEncoding.h"

// m_width and m_height are read from m_image after the move, which holds because m_image is
// declared before them.
MapDownloadImage::MapDownloadImage(TileBitmap image, int scale, std::wstring title)
    : m_image(std::move(image)), m_width(m_image.width), m_height(m_image.height), m_scale(scale),
      m_title(std::move(title))
{
}

// `tiles` is not owned and must outlive this object.
MapDownloadImage::MapDownloadImage(ITiledImage& tiles, int width, int height, int scale, std::wstring title)
    : m_tiles(&tiles), m_width(width), m_height(height), m_scale(scale), m_title(std::move(title))
{
}

void MapDownloadImage::GetTitle(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return;
    std::string ansi;
    WideToAnsi(m_title, ansi);
    // A long title is cut to leave room for the terminating zero.
    const std::size_t n = std::min(ansi.size(), size - 1);
    std::memcpy(buffer, ansi.data(), n);
    buffer[n] = 0;
}

const std::uint8_t* MapDownloadImage::GetScanLine(int line)
{
    if (m_tiles || line < 0 || line >= m_image.height)
        return nullptr;
    return m_image.Row(m_image.height - 1 - line);
}

std::unique_ptr<MapCreator::Image> MapDownloadImage::GetPart(int left, int top, int right, int bottom)
{
    // right and bottom are exclusive; an empty or overhanging rectangle gives null.
    if (left < 0 || left >= right || right > m_width || top < 0 || top >= bottom || bottom > m_height)
        return nullptr;
    TileBitmap part;
    if (m_tiles) {
        const ITiledImage::Area area{left, top, right, bottom};
        if (m_tiles->ComposeImage(part, &area, nullptr, nullptr) != ITiledImage::kComposed)
            return nullptr;
    } else {
        part.width = right - left;
        part.height = bottom - top;
        part.bgr.resize(static_cast<std::size_t>(part.width) * part.height * 3);
        for (int y = top; y < bottom; ++y)
            std::memcpy(part.Row(y - top), m_image.Row(y) + static_cast<std::size_t>(left) * 3,
                        static_cast<std::size_t>(part.width) * 3);
    }
    return std::make_unique<MapDownloadImage>(std::move(part), m_scale, m_title);
}
