// The layers CMapView draws over the map: the rubber bands of the gestures, the map cursor, the
// sheet outlines, the scale bar and position marker, and the message of the item budget.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; works on the view's state.
class MapViewPainter {
public:
    explicit MapViewPainter(CMapView& view);
    MapViewPainter(const MapViewPainter&) = delete;
    MapViewPainter& operator=(const MapViewPainter&) = delete;

    void DrawTracking(CDC& dc);
    bool DrawMarker(CDC& dc, double lon, double lat);
    void DrawOverlays(CDC& dc);
    bool DrawDecorations(CDC& dc);
    void DrawBudgetMessage(CDC& dc, IMapServer* server);

private:
    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
    // The corner the position marker's info box stands in; it moves away from the marker.
    int m_nInfoCorner = 0;
    CFont m_infoFont;
};
