#include "platform/qt/Bitmap.h"

#include "platform/qt/detail/Pixels.h"
#include "platform/qt/detail/Surface.h"

CQtBitmap::~CQtBitmap()
{
    if (m_surface)
        m_surface->SelectBitmap(nullptr);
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
