// Printing of CMapView: the map extent spread over a grid of pages. The map image is scaled to
// the paper, while items, labels and the scale bar are drawn a second time against a print
// server at screen resolution, so that they keep their screen size.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; reaches it through its interface.
class MapViewPrinter {
public:
    explicit MapViewPrinter(CMapView& view) : m_view(view) {}
    MapViewPrinter(const MapViewPrinter&) = delete;
    MapViewPrinter& operator=(const MapViewPrinter&) = delete;

    bool ComputePrintLayout(CDC* dc, const CPrintInfo* info, PrintLayout* out);
    void OnPrint(CDC* dc, CPrintInfo* info);
    // The map of one page drawn through a screen bitmap stretched onto a printer that
    // cannot blend; false when no bitmap could be made.
    bool DrawMapHalftone(CDC& dc, const CRect& view);

private:
    CMapView& m_view;
};
