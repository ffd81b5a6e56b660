/*
 * Turns the source's scan lines into 32-bit pixels for the visible part of the view and blits them
 * unscaled. The constructor reads the palette once, so later palette changes in the source do not
 * show. Each draw clips the image to the client area, maps client pixels back to image ones and
 * decodes them by depth.
 */
#include "raster/calibration/CalibrationSourceImage.h"

#include <algorithm>
#include <cmath>

CalibrationSourceImage::CalibrationSourceImage(MapCreator::Image& source, double minZoom, double maxZoom)
    : m_source(source), m_minZoom(minZoom), m_maxZoom(maxZoom)
{
    const int colours = source.GetBitsPerPixel() <= 8 ? std::clamp(source.GetColors(), 0, 256) : 0;
    std::vector<MapCreator::Image::PaletteEntry> entries(static_cast<std::size_t>(colours));
    if (colours > 0)
        source.GetPalette(entries.data(), colours);
    // Always 256 entries, so any 8-bit index is in range; those beyond the source's colours are
    // black.
    m_palette.assign(256, 0);
    for (int i = 0; i < colours; ++i) {
        const auto& e = entries[static_cast<std::size_t>(i)];
        m_palette[static_cast<std::size_t>(i)] = std::uint32_t(e[2]) << 16 | std::uint32_t(e[1]) << 8 | e[0];
    }
}

void CalibrationSourceImage::Draw(CDC& dc, const CRect& client, int scrollX, int scrollY, double zoom)
{
    const int width = GetWidth(), height = GetHeight();
    if (width <= 0 || height <= 0 || !(zoom > 0))
        return;
    // Client columns [x0, x1) and rows [y0, y1) that show image pixels.
    const int x0 = std::max(client.left, -scrollX);
    // Rounding up keeps a partly covered last column: width 101 at zoom 0.5 and scroll 10 ends at
    // 40.5, giving 41.
    const int x1 = std::min(client.right, static_cast<int>(std::ceil(width * zoom - scrollX)));
    const int y0 = std::max(client.top, -scrollY);
    const int y1 = std::min(client.bottom, static_cast<int>(std::ceil(height * zoom - scrollY)));
    if (x0 >= x1 || y0 >= y1)
        return;
    const auto w = static_cast<std::size_t>(x1 - x0), h = static_cast<std::size_t>(y1 - y0);
    m_columns.resize(w);
    // Truncation makes client columns 0 and 1 both show image column 0 at zoom 2 without scroll;
    // the clamp stops rounding from passing the last column.
    for (std::size_t i = 0; i < w; ++i)
        m_columns[i] = std::min(width - 1, static_cast<int>((scrollX + x0 + static_cast<int>(i)) / zoom));
    m_pixels.resize(w * h);
    const int bits = m_source.GetBitsPerPixel();
    const std::uint8_t* previous = nullptr;
    int previousRow = -1;
    for (std::size_t r = 0; r < h; ++r) {
        std::uint32_t* out = m_pixels.data() + r * w;
        const int row = std::min(height - 1, static_cast<int>((scrollY + y0 + static_cast<int>(r)) / zoom));
        // Zoomed in, several client rows show one image row, so the finished row above is copied.
        if (row == previousRow && previous) {
            std::copy(out - w, out, out);
            continue;
        }
        previousRow = row;
        // Lines count from the bottom.
        const std::uint8_t* line = m_source.GetScanLine(height - 1 - row);
        previous = line;
        if (!line) {
            std::fill(out, out + w, 0x00FFFFFFu);
            continue;
        }
        if (bits == 24) {
            for (std::size_t i = 0; i < w; ++i) {
                const std::uint8_t* p = line + static_cast<std::size_t>(m_columns[i]) * 3;
                out[i] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
        } else if (bits == 8) {
            for (std::size_t i = 0; i < w; ++i)
                out[i] = m_palette[line[m_columns[i]]];
        } else if (bits == 4) {
            for (std::size_t i = 0; i < w; ++i) {
                const int c = m_columns[i];
                const std::uint8_t pair = line[c / 2];
                // The left pixel of a pair is the high half: column 5 reads the low half of byte
                // 2.
                out[i] = m_palette[(c & 1) ? pair & 0x0F : pair >> 4];
            }
        } else {
            std::fill(out, out + w, 0x00FFFFFFu);
        }
    }
    BITMAPINFO info;
    info.bmiHeader.biWidth = static_cast<std::int32_t>(w);
    // A negative height marks the rows as top-down, the order they were filled in.
    info.bmiHeader.biHeight = -static_cast<std::int32_t>(h);
    info.bmiHeader.biBitCount = 32;
    dc.StretchDIBits(x0, y0, static_cast<int>(w), static_cast<int>(h), 0, 0, static_cast<int>(w),
                     static_cast<int>(h), m_pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}
