// The layers CMapView draws over the map: the rubber bands of the gestures, the map cursor, the
// sheet outlines, the scale bar and position marker, and the message of the item budget.
#pragma once

#include "mapview/view/CMapView.h"

class MapViewMouse;

// Owned by the view; reaches it through its interface, and reads the gesture under way.
class MapViewPainter {
public:
    MapViewPainter(CMapView& view, const MapViewMouse& mouse);
    MapViewPainter(const MapViewPainter&) = delete;
    MapViewPainter& operator=(const MapViewPainter&) = delete;

    void DrawTracking(CDC& dc);
    bool DrawMarker(CDC& dc, double lon, double lat);
    void DrawOverlays(CDC& dc);
    bool DrawDecorations(CDC& dc);
    void DrawBudgetMessage(CDC& dc, IMapServer* server);
    // The extra painter (a scale bar) and the map cursor, over the items.
    void DrawExtras(CDC& dc);

    bool SetMarker(const MapMarker& marker);
    void GetMarker(double* lon, double* lat, bool* shown, bool* visible) const;
    bool ShowMarker(bool show);
    COLORREF SetMarkerColor(COLORREF color);
    int SetMarkerStyle(int style);
    void SetExtraPainter(CScaleBar* painter);
    CScaleBar* ExtraPainter() const { return m_pExtraPainter; }
    bool SetPositionMarker(int mode, const PositionMarker& marker);
    int PositionMarkerMode() const { return m_nPosMarkerMode; }
    const PositionMarker& GetPositionMarker() const { return m_posMarker; }
    // Both markers hidden, as when the items go.
    void HideMarkers();

private:
    using enum CMapView::Mode;

    CMapView& m_view;
    const MapViewMouse& m_mouse;
    bool m_bMarkerShown = false;
    double m_markerPos[2] = {0, 0};
    int m_nMarkerStyle = 0;
    COLORREF m_markerColor = 0xFF000000;
    CScaleBar* m_pExtraPainter = nullptr;
    PositionMarker m_posMarker;
    int m_nPosMarkerMode = 0;
    // The corner the position marker's info box stands in; it moves away from the marker.
    int m_nInfoCorner = 0;
    CFont m_infoFont;
};
