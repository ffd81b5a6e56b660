// The map view as a part of the main window's print job.
#pragma once

#include "mapview/view/CMapView.h"
#include "platform/gui/PrintInfo.h"

class MapPrintPane : public IPrintPane {
public:
    explicit MapPrintPane(CMapView& view) : m_view(view) {}

    bool IsPrintable() const override { return true; }
    // The map reads its own settings.
    void SetPrintOptions(bool, bool) override {}
    void BeginPrinting(CDC& dc, CPrintInfo& info) override { m_view.OnBeginPrinting(&dc, &info); }
    void PrintPage(CDC& dc, CPrintInfo& info) override { m_view.OnPrint(&dc, &info); }
    void EndPrinting(CDC& dc, CPrintInfo& info) override { m_view.OnEndPrinting(&dc, &info); }

private:
    CMapView& m_view;
};
