/*
 * Cuts the client area of the view's map server into a grid of pages and prints one page per call.
 * ComputePrintLayout derives the grid from the paper, the client rectangle and both resolutions.
 * OnPrint then draws the page's cell through one viewport with two windows in turn, map units for
 * the map and screen pixels for the items. Meanwhile the server's client rectangle is swapped for
 * the print extent, so all drawing must stay inside that scope.
 */
#include "mapview/view/MapViewPrinter.h"

#include <cmath>
#include <cstdlib>

#include "mapview/servers/PrintMapServer.h"
#include "mapview/view/MapViewWindow.h"
#include "mapview/view/ScaleBar.h"
#include "platform/gui/DC.h"
#include "platform/gui/PrintInfo.h"

namespace {

// Rounds up for a of zero or more and b above zero, so that a remainder still gets a page: 1000
// over 750 gives 2.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Restores the client rectangle of the server and clears the printing flag on every way
// out of a page.
class PrintingScope {
public:
    // Copies the client rectangle before changing it, and dereferences it unchecked: the caller
    // must have made sure that the server has one.
    PrintingScope(CMapView& view, const CRect& extent)
        : m_view(view), m_server(view.GetServer()), m_old(*m_server->GetClientRect())
    {
        m_server->SetClientRect(&extent);
        m_view.SetPrinting(true);
    }
    ~PrintingScope()
    {
        m_server->SetClientRect(&m_old);
        m_view.SetPrinting(false);
    }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

private:
    // m_old is initialised through m_server, and members are initialised in order of declaration,
    // so this order must stay.
    CMapView& m_view;
    IMapServer* m_server;
    CRect m_old;
};

} // namespace

bool MapViewPrinter::ComputePrintLayout(CDC* dc, const CPrintInfo* info, PrintLayout* out)
{
    if (!dc || !out)
        return false;
    const CRect* client = m_view.GetServer()->GetClientRect();
    if (!client || client->Width() < 1 || client->Height() < 1)
        return false;
    const CRect c = *client;
    std::unique_ptr<CDC> screen = m_view.GetWindow() ? m_view.GetWindow()->CreateCompatibleDC() : nullptr;
    if (!screen)
        return false;

    const int horzRes = dc->GetDeviceCaps(HORZRES), vertRes = dc->GetDeviceCaps(VERTRES);
    CRect page(0, 0, horzRes, vertRes);
    if (info && info->m_rectDraw.Width() >= 1 && info->m_rectDraw.Width() <= horzRes)
        page = info->m_rectDraw;
    const int w = page.Width(), h = page.Height();
    const CSize pages = m_view.GetPrintPages();
    int nx = pages.cx, ny = pages.cy;
    // Margins wider than the page, or more pages than pixels, leave nothing to print.
    if (w < 1 || h < 1 || nx < 1 || ny < 1)
        return false;
    const bool fit = m_view.IsPrintFitToPages();

    int vw = 0, vh = 0;
    CRect view;
    // The direction with less paper per map unit sets the scale. For a client of 1000 by 500,
    // paper of 2000 by 3000 and 2 by 2 pages, 12 beats 4: the width decides and a page holds 500
    // by 750 units. With fit, one row is then enough; without it, the view grows to 1000 by 1500
    // and keeps both rows.
    if (std::abs(double(h) * ny / c.Height()) > std::abs(double(w) * nx / c.Width())) {
        vw = CeilDiv(c.Width(), nx);
        vh = MulDiv(vw, h, w);
        if (vh < 1)
            return false;
        view = CRect(0, 0, c.Width(), fit ? c.Height() : vh * ny);
        if (fit)
            ny = CeilDiv(c.Height(), vh);
    } else {
        vh = CeilDiv(c.Height(), ny);
        vw = MulDiv(vh, w, h);
        if (vw < 1)
            return false;
        view = CRect(0, 0, fit ? c.Width() : vw * nx, c.Height());
        if (fit)
            nx = CeilDiv(c.Width(), vw);
    }

    const int printerX = dc->GetDeviceCaps(LOGPIXELSX), printerY = dc->GetDeviceCaps(LOGPIXELSY);
    if (printerX < 1 || printerY < 1)
        return false;
    // The page in screen pixels at equal physical size: 2000 printer pixels at 600 dpi make 320 at
    // 96 dpi.
    const int sw = MulDiv(w, screen->GetDeviceCaps(LOGPIXELSX), printerX);
    const int sh = MulDiv(h, screen->GetDeviceCaps(LOGPIXELSY), printerY);
    if (sw < 1 || sh < 1)
        return false;

    out->pagesAcross = nx;
    out->pagesDown = ny;
    out->page = page;
    out->view = view;
    out->pageViewWidth = vw;
    out->pageViewHeight = vh;
    out->item =
        CRect(0, 0, fit ? MulDiv(c.Width(), sw, vw) : nx * sw, fit ? MulDiv(c.Height(), sh, vh) : ny * sh);
    out->pageScreenWidth = sw;
    out->pageScreenHeight = sh;
    return true;
}

void MapViewPrinter::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info || info->m_rectDraw.IsRectEmpty())
        return;
    const CRect* client = m_view.GetServer()->GetClientRect();
    PrintLayout layout;
    if (!client || client->IsRectEmpty() || !m_view.ComputePrintLayout(dc, info, &layout))
        return;
    // Pages count from 1 and run row by row: with 3 across, page 4 has index 3 and so stands in
    // column 0 of row 1.
    const int index = static_cast<int>(info->m_nCurPage) - 1;
    const int column = index % layout.pagesAcross, row = index / layout.pagesAcross;
    const CRect& page = layout.page;
    const int vw = layout.pageViewWidth, vh = layout.pageViewHeight;
    const int sw = layout.pageScreenWidth, sh = layout.pageScreenHeight;

    const int saved = dc->SaveDC();
    // The page's slice of the map extent, scaled onto the page.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetViewportOrg(CPoint(page.left, page.top));
    dc->SetViewportExt(CSize(page.Width(), page.Height()));
    dc->SetWindowExt(CSize(vw, vh));
    dc->SetWindowOrg(CPoint(vw * column, vh * row));
    CRect pageLogical = page;
    dc->DPtoLP(pageLogical);
    dc->IntersectClipRect(layout.view);
    dc->IntersectClipRect(pageLogical);

    CRect printed;
    {
        PrintingScope scope(m_view, layout.view);
        bool pending = false;
        if (dc->GetDeviceCaps(SHADEBLENDCAPS) != 0 || !DrawMapHalftone(*dc, layout.view))
            m_view.DrawMap(*dc, &pending);
        // Kept in device units for the frame, since the window set below gives logical units
        // another meaning.
        printed.IntersectRect(pageLogical, layout.view);
        dc->LPtoDP(printed);

        // Items at screen size: the same slice in page units at screen resolution.
        dc->SelectClipRgn(nullptr);
        // The viewport stays, so the same paper now measures sw by sh units. Where 320 units span
        // 2000 pixels, a symbol of 16 units takes 100, which is 1/6 inch at 600 dpi, as on a 96
        // dpi screen.
        dc->SetWindowExt(CSize(sw, sh));
        dc->SetWindowOrg(CPoint(sw * column, sh * row));
        pageLogical = page;
        dc->DPtoLP(pageLogical);
        dc->IntersectClipRect(layout.item);
        dc->IntersectClipRect(pageLogical);
        PrintMapServer server(layout.item.left, layout.item.top, layout.item.right, layout.item.bottom,
                              m_view.GetServer());
        m_view.DrawItems(*dc, nullptr, &server, &pending);
        if (m_view.GetExtraPainter())
            m_view.GetExtraPainter()->Draw(dc, &server);
    }
    // The frame below is given in device coordinates, so the mapping restored here must be one
    // unit per pixel.
    dc->RestoreDC(saved);
    dc->SelectClipRgn(nullptr);

    if (printed.IsRectEmpty())
        return;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    printed.InflateRect(1, 1);
    dc->Rectangle(printed);
    dc->SelectObject(oldPen);
    if (auto* brush = dynamic_cast<CBrush*>(oldBrush))
        dc->SelectObject(brush);
}

bool MapViewPrinter::DrawMapHalftone(CDC& dc, const CRect& view)
{
    std::unique_ptr<CDC> memory = m_view.GetWindow() ? m_view.GetWindow()->CreateCompatibleDC() : nullptr;
    if (!memory)
        return false;
    // The view is the whole print extent, not one page: 1000 units at 500 per page of 2000 pixels
    // need a bitmap 4000 wide. The clip set in OnPrint confines the result to the page.
    CRect device = view;
    if (!dc.LPtoDP(device))
        return false;
    const int bw = std::abs(device.Width()), bh = std::abs(device.Height());
    std::unique_ptr<CBitmap> bitmap = bw > 0 && bh > 0 ? memory->CreateCompatibleBitmap(bw, bh) : nullptr;
    if (!bitmap)
        return false;
    CBitmap* old = memory->SelectBitmap(bitmap.get());
    memory->FillSolidRect(CRect(0, 0, bw, bh), RGB(255, 255, 255));
    memory->SetMapMode(MM_ANISOTROPIC);
    memory->SetWindowExt(CSize(view.Width(), view.Height()));
    memory->SetViewportExt(CSize(bw, bh));
    bool pending = false;
    m_view.DrawMap(*memory, &pending);
    // Back to pixels, because StretchBlt reads its source rectangle in the mapping of the memory
    // context.
    memory->SetMapMode(MM_TEXT);
    const int oldMode = dc.SetStretchBltMode(HALFTONE);
    const bool done = dc.StretchBlt(0, 0, view.Width(), view.Height(), memory.get(), 0, 0, bw, bh, SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    // The bitmap, declared later, is destroyed before the memory context, so it has to be
    // deselected first.
    memory->SelectBitmap(old);
    return done;
}
