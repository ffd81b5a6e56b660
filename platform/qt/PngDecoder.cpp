/*
 * Decodes PNG bytes through QImage into a tightly packed array of ARGB32 pixels, top row first,
 * and registers that function as the decoder.
 */
#include "platform/qt/PngDecoder.h"

#include <cstring>

#include <QImage>

#include "platform/gui/PngResource.h"

namespace platform::qt {

bool DecodePng(std::string_view png, int& width, int& height, std::vector<uint32_t>& pixels)
{
    QImage image;
    if (png.size() > size_t(INT32_MAX) ||
        !image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"))
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // The outputs are written only after the steps that can return false, so a failed decode
    // leaves the caller's values alone.
    width = image.width();
    height = image.height();
    pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(width), image.constScanLine(y), size_t(width) * 4);
    return true;
}

void InstallPngDecoder()
{
    SetPngDecoder(&DecodePng);
}

} // namespace platform::qt
