// Scrolling and zoom of CMapView: panning by pixels, the scale and zoom steps, the wheel and
// bringing a position into view.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; works on the view's state.
class MapViewScroller {
public:
    explicit MapViewScroller(CMapView& view) : m_view(view) {}
    MapViewScroller(const MapViewScroller&) = delete;
    MapViewScroller& operator=(const MapViewScroller&) = delete;

    bool EnsureVisible(double lon, double lat, bool centre);
    bool ScrollBy(int dx, int dy);
    bool StepScale(int steps, const CPoint* anchor);
    bool StepZoom(int steps, const CPoint* anchor);
    bool OnMouseWheel(unsigned flags, int delta, CPoint point);

private:
    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
};
