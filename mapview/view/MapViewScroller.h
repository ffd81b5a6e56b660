// Scrolling and zoom of CMapView: panning by pixels, the scale and zoom steps, the wheel and
// bringing a position into view.
#pragma once

#include "mapview/view/CMapView.h"

class MapViewMouse;

// Owned by the view; reaches it through its interface.
class MapViewScroller {
public:
    MapViewScroller(CMapView& view, MapViewMouse& mouse) : m_view(view), m_mouse(mouse) {}
    MapViewScroller(const MapViewScroller&) = delete;
    MapViewScroller& operator=(const MapViewScroller&) = delete;

    bool EnsureVisible(double lon, double lat, bool centre);
    bool ScrollBy(int dx, int dy);
    bool StepScale(int steps, const CPoint* anchor);
    bool StepZoom(int steps, const CPoint* anchor);
    bool OnMouseWheel(unsigned flags, int delta, CPoint point);

private:
    static constexpr int kEnsureVisibleMargin = 100;

    using enum CMapView::Mode;

    CMapView& m_view;
    MapViewMouse& m_mouse;
};
