// The printing side of CMapView, as the print preview and the printer drive it: the page
// count, and each page laid out and drawn by MapViewPrinter.
#include "mapview/view/CMapView.h"
#include "mapview/view/MapViewPrinter.h"
#include "platform/gui/PrintInfo.h"

bool CMapView::ComputePrintLayout(CDC* dc, const CPrintInfo* info, PrintLayout* out)
{
    return m_printer->ComputePrintLayout(dc, info, out);
}

void CMapView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    PrintLayout layout;
    if (!dc || !info || !ComputePrintLayout(dc, info, &layout))
        return;
    info->SetMaxPage(static_cast<unsigned>(layout.pagesAcross * layout.pagesDown));
    info->m_nCurPage = 1;
}

void CMapView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CMapView::OnPrint(CDC* dc, CPrintInfo* info)
{
    m_printer->OnPrint(dc, info);
}
