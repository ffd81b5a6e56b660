#include "mapview/view/MemoryDC.h"

#include <cstdlib>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

CMemoryDC::CMemoryDC(CDC* target) : CMemoryDC(target, nullptr, false) {}

CMemoryDC::CMemoryDC(CDC* target, const CRect* area, bool overlay)
    : m_target(target), m_dc(target), m_fill(overlay ? kWhite : target->GetBkColor()),
      m_copyOnDestroy(!overlay)
{
    SetUp(area);
    // Straight onto the target, a mask's white would wipe what lies there already.
    if (!overlay || m_drawing)
        m_dc->FillSolidRect(m_area, m_fill);
}

void CMemoryDC::SetUp(const CRect* area)
{
    if (area)
        m_area = *area;
    else
        m_target->GetClipBox(m_area);
    if (m_target->IsPrinting())
        return;

    // The buffer covers the area in device pixels and maps logical units as the target
    // does, its window origin at the area's top-left corner: a logical point lands on the
    // same pixel in the buffer as in the target.
    CRect device = m_area;
    m_target->LPtoDP(device);
    std::unique_ptr<CDC> buffer = m_target->CreateCompatibleDC();
    std::unique_ptr<CBitmap> bitmap =
        buffer ? m_target->CreateCompatibleBitmap(std::abs(device.Width()), std::abs(device.Height()))
               : nullptr;
    if (!bitmap)
        return;
    m_oldBitmap = buffer->SelectBitmap(bitmap.get());
    buffer->SetMapMode(m_target->GetMapMode());
    buffer->SetWindowExt(m_target->GetWindowExt());
    buffer->SetViewportExt(m_target->GetViewportExt());
    m_target->DPtoLP(device);
    m_area = device;
    buffer->SetWindowOrg(CPoint(m_area.left, m_area.top));
    m_buffer = std::move(buffer);
    m_bitmap = std::move(bitmap);
    m_dc = m_buffer.get();
    m_drawing = true;
}

CMemoryDC::~CMemoryDC()
{
    if (m_drawing && m_copyOnDestroy)
        Flush(SRCCOPY, false);
    if (m_buffer)
        m_buffer->SelectBitmap(m_oldBitmap);
}

bool CMemoryDC::Flush(DWORD rop, bool refill)
{
    if (!m_drawing)
        return false;
    const bool copied = m_target->BitBlt(m_area.left, m_area.top, m_area.Width(), m_area.Height(),
                                         Unwrap(m_dc), m_area.left, m_area.top, rop);
    if (refill)
        m_dc->FillSolidRect(m_area, m_fill);
    return copied;
}

CDC* CMemoryDC::Unwrap(CDC* source)
{
    while (auto* memory = dynamic_cast<CMemoryDC*>(source))
        source = memory->m_dc;
    return source;
}

CMemoryDCOverlay::CMemoryDCOverlay(CDC* target, const CRect* area) : CMemoryDC(target, area, true) {}
