#include "platform/qt/Bitmap.h"

#include "platform/qt/detail/BitmapPrivate.h"

CBitmap::CBitmap(std::unique_ptr<Private> p) : m_p(std::move(p)) {}

CBitmap::~CBitmap() = default;

int CBitmap::GetWidth() const
{
    return m_p->image.width();
}

int CBitmap::GetHeight() const
{
    return m_p->image.height();
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (!m_p->image.valid(x, y))
        return CLR_INVALID;
    return platform::qt::detail::ToColorRef(m_p->image.pixel(x, y));
}
