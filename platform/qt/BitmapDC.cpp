#include "platform/qt/BitmapDC.h"

#include "platform/qt/detail/Pixels.h"
#include "platform/qt/detail/Surface.h"

namespace {

std::shared_ptr<platform::qt::detail::Surface> MemorySurface()
{
    auto surface = std::make_shared<platform::qt::detail::Surface>();
    surface->memory = true;
    return surface;
}

} // namespace

CBitmapDC::CBitmapDC(int width, int height, const CDC* reference, COLORREF background)
    : CQtDC(MemorySurface())
{
    if (reference)
        SetMapMode(reference->GetMapMode());
    auto bitmap = CreateCompatibleBitmap(width, height);
    if (!bitmap)
        return;
    m_bitmap.reset(static_cast<CQtBitmap*>(bitmap.release()));
    m_bitmap->Image().fill(platform::qt::detail::ToQColor(background));
    SelectBitmap(m_bitmap.get());
}

CBitmapDC::~CBitmapDC()
{
    GetSurface().SelectBitmap(nullptr);
}

bool CBitmapDC::IsValid() const
{
    return m_bitmap != nullptr;
}

std::unique_ptr<CBitmap> CBitmapDC::DetachBitmap()
{
    GetSurface().SelectBitmap(nullptr);
    return std::move(m_bitmap);
}

COLORREF CBitmapDC::GetPixel(int x, int y) const
{
    return m_bitmap ? m_bitmap->GetPixel(x, y) : CLR_INVALID;
}

const QImage* CBitmapDC::GetImage() const
{
    return m_bitmap ? &m_bitmap->Image() : nullptr;
}
