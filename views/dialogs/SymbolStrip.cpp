/*
 * Decodes a bitmap resource into a 32-bit image and turns its magenta pixels fully transparent.
 */
#include "views/dialogs/SymbolStrip.h"

#include <string_view>

QImage WaypointSymbolStrip(int bitmapId)
{
    std::string_view file;
    if (!FindBitmapResource(bitmapId, file))
        return {};
    QImage strip =
        QImage::fromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "BMP")
            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // The mask drops the alpha byte, so magenta matches whatever its alpha; writing 0
            // clears colour and alpha.
            if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                row[x] = 0;
        }
    }
    return strip;
}
