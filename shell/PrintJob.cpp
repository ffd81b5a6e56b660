/*
 * Lays out a job of up to three panes and maps each job page to a pane and that pane's own page
 * number. BeginPrinting must come first: it computes the page and footer rectangles and asks the
 * enabled panes for their page counts. PrintPage relies on those values, and EndPrinting uses the
 * counts to pick the panes to finish before clearing them. Run wraps the three calls for a caller
 * that supplies only a device context and a page range.
 */
#include "shell/PrintJob.h"

#include <algorithm>

#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "platform/gui/DC.h"

namespace {

constexpr wchar_t kNothingToPrint[] =
    L"%s\n\nNo view enabled for printing.\nCheck Menu-Options-Preferences-Printing.";

// One side of the printable rectangle: how far a margin of `margin` millimetres reaches
// past the unprintable edge of `edge` device pixels.
int MarginInside(int margin, int edge, double perMm)
{
    // At 300 dpi (11.81 pixels per mm) an edge of 50 pixels is 4.23 mm, so a 10 mm margin reaches
    // 68 pixels further in and a 4 mm margin gives 0.
    const double edgeMm = edge / perMm;
    return margin > edgeMm ? static_cast<int>((margin - edgeMm) * perMm) : 0;
}

} // namespace

// The settings are kept by reference and read in BeginPrinting, so they must outlive the job, as
// must the panes.
PrintJob::PrintJob(const Settings& settings, Parts parts, std::wstring title,
                   std::function<std::unique_ptr<CDC>()> screen)
    : m_settings(settings), m_parts(parts), m_title(std::move(title)), m_screen(std::move(screen))
{
}

CRect PrintJob::PrintableRect(const CDC& dc, int left, int top, int right, int bottom)
{
    // The lower limit of 1 keeps the scale above zero, since MarginInside divides by it.
    const double px = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)) / 25.4;
    const double py = std::max(1, dc.GetDeviceCaps(LOGPIXELSY)) / 25.4;
    const int offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX), offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    const int horzRes = dc.GetDeviceCaps(HORZRES), vertRes = dc.GetDeviceCaps(VERTRES);
    // The far edges are what remains of the sheet: 2480 pixels wide with an offset of 50 and 2380
    // printable leaves 50.
    const int rightEdge = dc.GetDeviceCaps(PHYSICALWIDTH) - offsetX - horzRes;
    const int bottomEdge = dc.GetDeviceCaps(PHYSICALHEIGHT) - offsetY - vertRes;
    CRect rect;
    rect.left = MarginInside(left, offsetX, px);
    rect.top = MarginInside(top, offsetY, py);
    // Margins wider than the page collapse the rectangle to zero width instead of turning it
    // inside out.
    rect.right = std::max(rect.left, horzRes - MarginInside(right, rightEdge, px));
    rect.bottom = std::max(rect.top, vertRes - MarginInside(bottom, bottomEdge, py));
    return rect;
}

void PrintJob::Clear()
{
    m_mapPages = m_elevationPages = m_diagramPages = 0;
    m_page = m_footer = CRect();
    m_footerHeight = 0;
}

IPrintPane* PrintJob::Pane(Part part) const
{
    switch (part) {
    case Part::Map:
        return m_parts.map;
    case Part::Elevation:
        return m_parts.elevation;
    case Part::Diagrams:
        return m_parts.diagrams;
    case Part::None:
        break;
    }
    return nullptr;
}

const char* PrintJob::PartName(Part part)
{
    switch (part) {
    case Part::Map:
        return "map";
    case Part::Elevation:
        return "elevation";
    case Part::Diagrams:
        return "diagrams";
    case Part::None:
        break;
    }
    return "none";
}

unsigned PrintJob::GetPageCount(Part part) const
{
    switch (part) {
    case Part::Map:
        return m_mapPages;
    case Part::Elevation:
        return m_elevationPages;
    case Part::Diagrams:
        return m_diagramPages;
    case Part::None:
        break;
    }
    return 0;
}

void PrintJob::BeginPrinting(CDC& dc, CPrintInfo& info)
{
    Clear();
    LOGFONT font = GetIconTitleLogFont();
    // Scales the height as points to device pixels: -9 at 600 dpi becomes -75.
    font.lfHeight = MulDiv(font.lfHeight, dc.GetDeviceCaps(LOGPIXELSY), 72);
    m_footerFont.CreateFontIndirect(font);
    m_page = PrintableRect(dc, m_settings.m_PrintMarginMillimeterLeft, m_settings.m_PrintMarginMillimeterTop,
                           m_settings.m_PrintMarginMillimeterRight, m_settings.m_PrintMarginMillimeterBottom);
    if (m_settings.m_PrintFooter && font.lfHeight != 0) {
        CFont* old = dc.SelectFont(&m_footerFont);
        TEXTMETRIC metrics;
        const int h = dc.GetTextMetrics(metrics) ? metrics.tmHeight : dc.GetTextExtent(kFooterTitle).cy;
        dc.SelectFont(old);
        // A text height of 75 gets a gap of 15, so the panes lose 90 pixels at the bottom; heights
        // below 15 get a gap of 2.
        const int gap = h < 15 ? 2 : h / 5;
        // Only when the footer and its gap leave some of the page.
        if (h > 0 && h + gap < m_page.Height()) {
            m_footer = m_page;
            m_footer.top = m_page.bottom - h;
            m_page.bottom -= h + gap;
            m_footerHeight = h;
        }
    }
    info.m_rectDraw = m_page;

    const auto begin = [&](Part part, bool enabled, bool preserveRange, bool preserveAspect) -> unsigned {
        IPrintPane* pane = Pane(part);
        if (!enabled || !pane || !pane->IsPrintable())
            return 0;
        if (part != Part::Map)
            pane->SetPrintOptions(preserveRange, preserveAspect);
        // Reset for each pane, so that one which sets no maximum counts as 0 pages rather than
        // inheriting the previous value.
        info.SetMaxPage(0);
        pane->BeginPrinting(dc, info);
        return info.GetMaxPage();
    };
    m_mapPages = begin(Part::Map, m_settings.m_PrintMapEnable, false, false);
    m_elevationPages = begin(Part::Elevation, m_settings.m_PrintElevEnable,
                             m_settings.m_PrintElevPreserveRange, m_settings.m_PrintElevPreserveAspectRatio);
    m_diagramPages =
        begin(Part::Diagrams, m_settings.m_PrintDiagramsEnable, m_settings.m_PrintDiagramsPreserveRange,
              m_settings.m_PrintDiagramsPreserveAspectRatio);

    const unsigned sum = m_mapPages + m_elevationPages + m_diagramPages;
    // An empty job still has one page, which carries the nothing-to-print message.
    info.SetMaxPage(std::max(sum, 1u));
    info.m_nCurPage = 1;
    // Set again because the panes were handed `info` and may have changed it.
    info.m_rectDraw = m_page;
    if (sum < 2)
        info.m_nNumPreviewPages = std::max(sum, 1u);
}

std::pair<PrintJob::Part, unsigned> PrintJob::PagePart(unsigned page) const
{
    if (page < 1)
        return {Part::None, 0};
    if (page <= m_mapPages)
        return {Part::Map, page};
    // Each step takes off the pages of the part before. With 2 map, 1 elevation and 3 diagram
    // pages, job page 5 becomes 3, then 2: the second diagram page.
    page -= m_mapPages;
    if (page <= m_elevationPages)
        return {Part::Elevation, page};
    page -= m_elevationPages;
    if (page <= m_diagramPages)
        return {Part::Diagrams, page};
    return {Part::None, 0};
}

void PrintJob::PrintPage(CDC& dc, CPrintInfo& info)
{
    info.m_rectDraw = m_page;
    if (m_mapPages + m_elevationPages + m_diagramPages == 0) {
        DrawNothingToPrint(dc);
        return;
    }
    const unsigned page = info.m_nCurPage;
    const auto [part, partPage] = PagePart(page);
    IPrintPane* pane = Pane(part);
    if (!pane)
        return;
    // The pane sees its own page number; the job's number is put back afterwards for the caller,
    // and the footer prints that one.
    info.m_nCurPage = partPage;
    pane->PrintPage(dc, info);
    info.m_nCurPage = page;
    DrawFooter(dc, page);
}

void PrintJob::DrawFooter(CDC& dc, unsigned page)
{
    if (m_footer.IsRectEmpty() || m_footerHeight == 0)
        return;
    const int saved = dc.SaveDC();
    // m_footer is in device pixels, so any mapping mode the pane left behind must not apply here.
    dc.SetMapMode(MM_TEXT);
    CFont* old = dc.SelectFont(&m_footerFont);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(RGB(0, 0, 0));
    CRect rect = m_footer;
    dc.DrawText(kFooterTitle, rect, DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    rect = m_footer;
    dc.DrawText(StrFormat(L"%u", page), rect, DT_RIGHT | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(old);
    dc.RestoreDC(saved);
}

void PrintJob::DrawNothingToPrint(CDC& dc)
{
    const std::wstring text = StrFormat(kNothingToPrint, m_title.c_str());
    CFont font;
    font.CreateFontIndirect(GetIconTitleLogFont());
    CRect rect(0, 0, 0, 0);
    {
        // The font height is not scaled to the printer, so the text is measured on the screen
        // context when there is one.
        std::unique_ptr<CDC> screen = m_screen ? m_screen() : nullptr;
        CDC& measure = screen ? *screen : dc;
        CFont* old = measure.SelectFont(&font);
        measure.DrawText(text, rect, DT_CALCRECT | DT_CENTER);
        // The font is local and must be out of the context before it is destroyed.
        measure.SelectFont(old);
    }
    rect.right += 10;
    rect.bottom += 10;
    const int horzRes = dc.GetDeviceCaps(HORZRES), vertRes = dc.GetDeviceCaps(VERTRES);
    const int w = std::max(1, rect.Width());
    const int saved = dc.SaveDC();
    // The text block fills the width of the page.
    dc.SetMapMode(MM_ANISOTROPIC);
    // The window takes the page's proportions, so the text scales evenly: a width of 400 on a 2400
    // by 3200 page gives a height of 533, about 6 pixels per unit both ways.
    dc.SetWindowExt(CSize(w, std::max(1, MulDiv(w, vertRes, std::max(1, horzRes)))));
    dc.SetViewportExt(CSize(horzRes, vertRes));
    CFont* old = dc.SelectFont(&font);
    const COLORREF oldColor = dc.SetTextColor(RGB(127, 127, 127));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, rect, DT_CENTER);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectFont(old);
    dc.RestoreDC(saved);
}

void PrintJob::EndPrinting(CDC& dc, CPrintInfo& info)
{
    for (Part part : {Part::Map, Part::Elevation, Part::Diagrams}) {
        // A count above 0 comes only from a pane that BeginPrinting found, so Pane is not null
        // here. The counts are cleared only after the loop.
        if (GetPageCount(part) > 0)
            Pane(part)->EndPrinting(dc, info);
    }
    Clear();
}

unsigned PrintJob::Run(CDC& dc, CPrintInfo& info, unsigned first, unsigned last,
                       const std::function<bool()>& newPage, const std::function<void(unsigned)>& onPage)
{
    BeginPrinting(dc, info);
    const unsigned count = info.GetMaxPage();
    first = std::max(first, 1u);
    // The count is known only after BeginPrinting. For a 5-page job, 0 to 9 becomes 1 to 5; a
    // `first` past the end prints nothing, yet EndPrinting still runs.
    last = last == 0 ? count : std::min(last, count);
    unsigned printed = 0;
    for (unsigned page = first; page <= last; ++page) {
        // A refused new page ends the loop, and the result counts just the pages already printed.
        if (printed > 0 && newPage && !newPage())
            break;
        if (onPage)
            onPage(page);
        info.m_nCurPage = page;
        PrintPage(dc, info);
        ++printed;
    }
    EndPrinting(dc, info);
    return printed;
}
