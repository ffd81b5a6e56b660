// The mouse-mode machine of CMapView: what a press, a drag and a release do in each mode, the
// drawing tool's clicks, the pick state, the way back to the previous mode and the cursor.
#pragma once

#include "mapview/view/CMapView.h"

// Owned by the view; works on the view's state.
class MapViewMouse {
public:
    explicit MapViewMouse(CMapView& view) : m_view(view) {}
    MapViewMouse(const MapViewMouse&) = delete;
    MapViewMouse& operator=(const MapViewMouse&) = delete;

    bool BeginTrack(CPoint point, int mode);
    void TrackMove(CPoint point);
    void EndTrack(CPoint point);
    void CancelTrack();
    bool BeginStencil(CPoint point);
    void EndStencil();
    void UpdatePickMode();
    bool RestorePreviousMode();
    // A release that did not drag: selects, toggles, cycles or marks what was hit.
    void EndTrackAsClick(CPoint point);
    void OnSetCursor();

private:
    // Moves the point each hit item drags or inserts (DragMove, InsertMove), then redraws.
    void MoveHits(CPoint point, bool (CMapItem::*move)(IMapServer*, CPoint, bool));

    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
    // Where the drawing tool was last pressed, in client pixels and as a position.
    CPoint m_ptStencilPress;
    double m_stencilPos[2] = {0, 0};
};
