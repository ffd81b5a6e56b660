// The drawing side of CMapView: the map, overlays, items under a time budget, the drawing
// tool, the scale bar, the map cursor, the rubber bands of the gestures and the position
// marker, layered in this order on every paint (the layers over the map are MapViewPainter's).
#include <chrono>
#include <new>

#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/items/LabelList.h"
#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewPainter.h"
#include "mapview/view/MapViewWindow.h"
#include "mapview/view/MemoryDC.h"
#include "mapview/view/ScaleBar.h"
#include "platform/gui/DC.h"

// If `pending` is still set at the end, a timer is started; OnTimer invalidates the view when it
// fires, so paints repeat until one leaves nothing pending.
void CMapView::OnDraw(CDC& dc)
{
    if (m_bPrinting)
        return;
    bool pending = false;
    // Only the map is guarded: when it runs out of memory, the layers after it are still drawn. A
    // map that reports failure asks for no repaint itself, though the items may still set
    // `pending` below.
    try {
        if (!DrawMap(dc, &pending))
            pending = false;
    } catch (const std::bad_alloc&) {
        OnDrawOutOfMemory(dc);
    }
    DrawAfterMap(dc);
    if (AreOverlaysShown())
        DrawOverlays(dc);
    {
        CMemoryDCOverlay mask(&dc);
        DrawItems(dc, &mask, m_pServer, &pending);
        if (m_pStencil) {
            if (m_pStencil->DrawOverlay(mask, m_pServer, &pending))
                mask.Flush(SRCAND, true);
            m_pStencil->Draw(dc, m_pServer, &pending);
        }
    }
    m_painter->DrawExtras(dc);
    DrawTracking(dc);
    DrawDecorations(dc);
    if (m_options.focusRect && m_pWindow && m_pWindow->HasFocus())
        dc.DrawFocusRect(m_rcClient);
    if (pending && m_pWindow)
        m_pWindow->SetTimer(kTimerPending, kPendingMs);
}

bool CMapView::DrawMap(CDC& dc, bool* pending)
{
    return m_pServer->Draw(&dc, pending);
}

void CMapView::DrawAfterMap(CDC&) {}

// Unselected items go first and selected ones second, so a selected item lies on top whatever its
// place in the list: A, B (selected), C are drawn as A, C, B.
void CMapView::DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending)
{
    MapSymbolServer* symbols = GetSymbolServer();
    LabelList labels;
    // A printed page gets no later paint to complete it, so printing has no time limit; 0 turns
    // the limit off.
    const int budget = dc.IsPrinting() ? 0 : m_options.drawBudgetMs;
    const auto start = DrawClock();
    bool stopped = false;
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        const bool selected = pass == 1;
        for (CMapItem* item : GetItems()) {
            if (item->IsSelected() != selected)
                continue;
            // The highlight is and-ed onto the map before the item is drawn, so it lies beneath
            // the item.
            if (mask && item->DrawHighlight(*mask, server, symbols, pending))
                mask->Flush(SRCAND, true);
            item->Draw(dc, server, symbols, pending, labels);
            // Checked after an item is drawn, so the first one gets through and a slow one can
            // overrun: with a budget of 200, an item ending at 250 ms is the last. A stop in the
            // first pass leaves out the selected items as well.
            if (budget > 0 && DrawClock() - start >= std::chrono::milliseconds(budget)) {
                stopped = true;
                break;
            }
        }
    }
    if (stopped)
        m_painter->DrawBudgetMessage(dc, server);
}

std::chrono::steady_clock::time_point CMapView::DrawClock() const
{
    return std::chrono::steady_clock::now();
}

void CMapView::DrawTracking(CDC& dc)
{
    m_painter->DrawTracking(dc);
}

bool CMapView::DrawMarker(CDC& dc, double lon, double lat)
{
    return m_painter->DrawMarker(dc, lon, lat);
}

void CMapView::DrawOverlays(CDC& dc)
{
    m_painter->DrawOverlays(dc);
}

bool CMapView::DrawDecorations(CDC& dc)
{
    return m_painter->DrawDecorations(dc);
}

// Both ends are converted before the pen moves, so a point that cannot be converted draws nothing
// and leaves the current position alone.
bool CMapView::GeoLine(CDC& dc, const double* a, const double* b)
{
    CPoint from, to;
    if (!m_pServer->GeoToClientPt(a[0], a[1], &from, IMapServer::kAllowOutside) ||
        !m_pServer->GeoToClientPt(b[0], b[1], &to, IMapServer::kAllowOutside))
        return false;
    dc.MoveTo(from);
    dc.LineTo(to);
    return true;
}

bool CMapView::GeoMoveTo(CDC& dc, const double* position)
{
    CPoint point;
    if (!m_pServer->GeoToClientPt(position[0], position[1], &point, IMapServer::kAllowOutside))
        return false;
    dc.MoveTo(point);
    return true;
}

// LineTo moves the current position to its end, so calls after one GeoMoveTo chain into a path; a
// point that fails is skipped and the next line starts from the last good one.
bool CMapView::GeoLineTo(CDC& dc, const double* position)
{
    CPoint point;
    if (!m_pServer->GeoToClientPt(position[0], position[1], &point, IMapServer::kAllowOutside))
        return false;
    dc.LineTo(point);
    return true;
}
