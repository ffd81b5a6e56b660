// The bitmap behind CBitmap: a QImage, RGB32 for a compatible bitmap and premultiplied
// ARGB32 for a DIB section (whose words are the DIB's BGRA bytes).
#pragma once

#include <QImage>

#include "platform/gui/Bitmap.h"

namespace platform::qt::detail {
struct Surface;
} // namespace platform::qt::detail

class CQtBitmap final : public CBitmap {
public:
    explicit CQtBitmap(QImage image, bool dibSection) : m_image(std::move(image)), m_dibSection(dibSection) {}
    // A bitmap going away while selected leaves its device context without one.
    ~CQtBitmap() override;
    // A paint makes a window-sized compatible bitmap every time (the memory DC's buffer):
    // the pixels of the last large one to go are kept for the next of the same size,
    // sparing the fresh pages. A null image when there are none of that size.
    static QImage TakeKeptImage(int width, int height);

    int GetWidth() const override { return m_image.width(); }
    int GetHeight() const override { return m_image.height(); }
    COLORREF GetPixel(int x, int y) const override;
    uint32_t* GetBits() override;

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    bool IsDibSection() const { return m_dibSection; }
    // The memory surface it is selected into, or null.
    void SetSurface(platform::qt::detail::Surface* surface) { m_surface = surface; }

private:
    QImage m_image;
    bool m_dibSection;
    platform::qt::detail::Surface* m_surface = nullptr;
};
