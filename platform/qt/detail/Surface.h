// What device contexts draw on: an image (a memory bitmap or a window's image) or a
// printer's page, with the one painter open on it, shared by the device contexts that draw
// there.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

class CQtBitmap;
class QPrinter;

namespace platform::qt::detail {

struct Surface {
    QImage* image = nullptr;
    QPrinter* printer = nullptr;
    QPainter painter;
    // A memory surface: a bitmap is selected into it, or nothing.
    bool memory = false;
    int dpiX = 96;
    int dpiY = 96;
    // Printers: the area of the raster operations since the last other call, drawn on
    // white and on black.
    QRect layerRect;
    QImage layerWhite;
    QImage layerBlack;
    CQtBitmap* bitmap = nullptr;
    // The region last given to the painter as its clip, while it clips.
    QRegion clip;

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() { SelectBitmap(nullptr); }

    void Attach(QImage* target)
    {
        if (painter.isActive())
            painter.end();
        image = target;
        if (image && !image->isNull())
            painter.begin(image);
    }
    // A memory surface draws into the bitmap it selects (null: none).
    void SelectBitmap(CQtBitmap* bitmap);
    bool IsReady() const { return painter.isActive(); }
    // Device pixels of the image or the printable area.
    QRect Bounds() const;
};

} // namespace platform::qt::detail
