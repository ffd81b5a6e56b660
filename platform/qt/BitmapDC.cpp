/*
 * Gives a memory surface a bitmap of its own, and wraps that device context for callers that know
 * only CMemoryBitmapDC. The constructor makes, fills and selects the bitmap, which stays selected
 * until DetachBitmap or the destructor takes it out. m_bitmap is null after a failed creation or a
 * detach, and IsValid, GetPixel and GetImage all go by that.
 */
#include "platform/qt/BitmapDC.h"

#include "platform/gui/BitmapDCMaker.h"
#include "platform/qt/BitmapDCMaker.h"
#include "platform/qt/detail/Pixels.h"
#include "platform/qt/detail/Surface.h"

namespace {

std::shared_ptr<platform::qt::detail::Surface> MemorySurface()
{
    auto surface = std::make_shared<platform::qt::detail::Surface>();
    surface->memory = true;
    return surface;
}

class MemoryBitmapDC final : public CMemoryBitmapDC {
public:
    MemoryBitmapDC(int width, int height, COLORREF background) : m_dc(width, height, nullptr, background) {}
    bool IsValid() const { return m_dc.IsValid(); }
    CDC* GetDC() override { return &m_dc; }
    std::unique_ptr<CBitmap> DetachBitmap() override { return m_dc.DetachBitmap(); }

private:
    CBitmapDC m_dc;
};

std::unique_ptr<CMemoryBitmapDC> MakeMemoryBitmapDC(int width, int height, COLORREF background)
{
    auto dc = std::make_unique<MemoryBitmapDC>(width, height, background);
    // A context without a bitmap is dropped here, so callers of the maker need only test for null.
    if (!dc->IsValid())
        return nullptr;
    return dc;
}

} // namespace

void platform::qt::InstallBitmapDCMaker()
{
    SetBitmapDCMaker(&MakeMemoryBitmapDC);
}

CBitmapDC::CBitmapDC(int width, int height, const CDC* reference, COLORREF background)
    : CQtDC(MemorySurface())
{
    if (reference)
        SetMapMode(reference->GetMapMode());
    auto bitmap = CreateCompatibleBitmap(width, height);
    if (!bitmap)
        return;
    // The downcast relies on CQtDC making its compatible bitmaps as CQtBitmap.
    m_bitmap.reset(static_cast<CQtBitmap*>(bitmap.release()));
    m_bitmap->Image().fill(platform::qt::detail::ToQColor(background));
    SelectBitmap(m_bitmap.get());
}

CBitmapDC::~CBitmapDC()
{
    // Members are destroyed before the base class, so the bitmap is deselected while both it and
    // the surface exist.
    GetSurface().SelectBitmap(nullptr);
}

bool CBitmapDC::IsValid() const
{
    return m_bitmap != nullptr;
}

std::unique_ptr<CBitmap> CBitmapDC::DetachBitmap()
{
    // Deselected first, since the caller may keep the bitmap longer than this surface lives.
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
