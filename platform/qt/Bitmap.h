// The bitmap behind CBitmap: a QImage, RGB32 for a compatible bitmap and premultiplied
// ARGB32 for a DIB section (whose words are the DIB's BGRA bytes).
#pragma once

#include <QImage>

#include "platform/gui/Bitmap.h"

class CQtBitmap final : public CBitmap {
public:
    explicit CQtBitmap(QImage image, bool dibSection) : m_image(std::move(image)), m_dibSection(dibSection) {}

    int GetWidth() const override { return m_image.width(); }
    int GetHeight() const override { return m_image.height(); }
    COLORREF GetPixel(int x, int y) const override;
    uint32_t* GetBits() override;

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    bool IsDibSection() const { return m_dibSection; }

private:
    QImage m_image;
    bool m_dibSection;
};
