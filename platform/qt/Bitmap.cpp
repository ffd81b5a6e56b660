#include "platform/qt/Bitmap.h"

#include "platform/qt/detail/Pixels.h"
#include "platform/qt/detail/Surface.h"

namespace {

// Smaller bitmaps come from the allocator's own free memory.
constexpr qsizetype kKeptImageMinBytes = qsizetype{1} << 20;

// The last large compatible bitmap's pixels to go, for the next one of its size.
QImage& KeptImage()
{
    thread_local QImage kept;
    return kept;
}

} // namespace

CQtBitmap::~CQtBitmap()
{
    if (m_surface)
        m_surface->SelectBitmap(nullptr);
    // Only pixels no one else shares.
    if (!m_dibSection && m_image.sizeInBytes() >= kKeptImageMinBytes && m_image.isDetached())
        KeptImage() = std::move(m_image);
}

QImage CQtBitmap::TakeKeptImage(int width, int height)
{
    QImage& kept = KeptImage();
    if (kept.width() != width || kept.height() != height || kept.format() != QImage::Format_RGB32)
        return QImage();
    return std::move(kept);
}

COLORREF CQtBitmap::GetPixel(int x, int y) const
{
    if (!m_image.valid(x, y))
        return CLR_INVALID;
    return platform::qt::detail::ToColorRef(m_image.pixel(x, y));
}

uint32_t* CQtBitmap::GetBits()
{
    return m_dibSection ? reinterpret_cast<uint32_t*>(m_image.bits()) : nullptr;
}
