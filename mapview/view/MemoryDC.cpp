#include "mapview/view/MemoryDC.h"

#include <cstdlib>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

CMemoryDC::CMemoryDC(CDC* target) : CMemoryDC(target, nullptr, false) {}

CMemoryDC::CMemoryDC(CDC* target, const CRect* area, bool overlay)
    : m_target(target), m_dc(target), m_overlay(overlay), m_fill(overlay ? kWhite : target->GetBkColor()),
      m_copyOnDestroy(!overlay)
{
    MakePlan(area);
    m_deferred = true;
    if (!overlay)
        SetUp();
}

void CMemoryDC::MakePlan(const CRect* area)
{
    if (area)
        m_area = *area;
    else
        m_target->GetClipBox(m_area);
    m_plan.printing = m_target->IsPrinting();
    if (m_plan.printing)
        return;
    m_plan.device = m_area;
    m_target->LPtoDP(m_plan.device);
    m_plan.mapMode = m_target->GetMapMode();
    m_plan.windowExt = m_target->GetWindowExt();
    m_plan.viewportExt = m_target->GetViewportExt();
    // The area as a buffer covers it: whole device pixels.
    m_plan.logical = m_plan.device;
    m_target->DPtoLP(m_plan.logical);
}

void CMemoryDC::SetUp()
{
    m_deferred = false;
    if (!m_plan.printing) {
        // The buffer covers the area in device pixels and maps logical units as the target
        // does, its window origin at the area's top-left corner: a logical point lands on
        // the same pixel in the buffer as in the target.
        const CRect& device = m_plan.device;
        std::unique_ptr<CDC> buffer = m_target->CreateCompatibleDC();
        std::unique_ptr<CBitmap> bitmap =
            buffer ? m_target->CreateCompatibleBitmap(std::abs(device.Width()), std::abs(device.Height()))
                   : nullptr;
        if (bitmap) {
            m_oldBitmap = buffer->SelectBitmap(bitmap.get());
            buffer->SetMapMode(m_plan.mapMode);
            buffer->SetWindowExt(m_plan.windowExt);
            buffer->SetViewportExt(m_plan.viewportExt);
            m_area = m_plan.logical;
            buffer->SetWindowOrg(CPoint(m_area.left, m_area.top));
            m_buffer = std::move(buffer);
            m_bitmap = std::move(bitmap);
            m_dc = m_buffer.get();
            m_drawing = true;
        }
    }
    // Straight onto the target, a mask's white would wipe what lies there already.
    if (!m_overlay || m_drawing)
        m_dc->FillSolidRect(m_area, m_fill);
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
    // A buffer never drawn into holds only its fill: nothing to lay onto the target.
    if (m_deferred || !m_drawing)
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
        source = memory->Dc();
    return source;
}

CMemoryDCOverlay::CMemoryDCOverlay(CDC* target, const CRect* area) : CMemoryDC(target, area, true) {}
