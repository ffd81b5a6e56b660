// What a print job tells the parts it prints: the page range, the page being printed and
// the rectangle of the page to draw in (device pixels of the printable area). A part sets
// the maximum page when the job begins.
#pragma once

#include "platform/gui/Gdi.h"

class CDC;

class CPrintInfo {
public:
    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }

    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 0xFFFF;
    unsigned m_nCurPage = 1;
    // Pages shown side by side in a preview.
    unsigned m_nNumPreviewPages = 1;
    bool m_bPreview = false;
    CRect m_rectDraw;
};

// A pane that prints its own pages as part of the main window's job.
class IPrintPane {
public:
    virtual ~IPrintPane() = default;
    // The pane exists and shows something to print.
    virtual bool IsPrintable() const = 0;
    virtual void SetPrintOptions(bool preserveRange, bool preserveAspectRatio) = 0;
    // Sets the info's maximum page to the pane's page count.
    virtual void BeginPrinting(CDC& dc, CPrintInfo& info) = 0;
    // Prints the pane's page info.m_nCurPage (from 1) inside info.m_rectDraw.
    virtual void PrintPage(CDC& dc, CPrintInfo& info) = 0;
    virtual void EndPrinting(CDC& dc, CPrintInfo& info) = 0;
};
