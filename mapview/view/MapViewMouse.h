// The mouse-mode machine of CMapView: what a press, a drag and a release do in each mode, the
// drawing tool's clicks, the pick state, the way back to the previous mode and the cursor. It
// owns the state of the gesture under way; a new mode goes into CMapView::Mode and the
// switches here.
#pragma once

#include <vector>

#include "mapview/view/CMapView.h"

class MapViewItems;
struct Waypoint;

// Owned by the view; reaches it through its interface.
class MapViewMouse {
public:
    MapViewMouse(CMapView& view, MapViewItems& items) : m_view(view), m_items(items) {}
    MapViewMouse(const MapViewMouse&) = delete;
    MapViewMouse& operator=(const MapViewMouse&) = delete;

    int Mode() const { return m_nMode; }
    int PressMode() const { return m_nPressMode; }
    void SetPressMode(int mode) { m_nPressMode = mode; }
    int PreviousMode() const { return m_nPrevToolMode; }
    int ToolId() const { return m_nToolId; }
    bool IsTracking() const { return m_bTracking; }
    bool IsDrawing() const { return m_bDrawing; }
    int PickState() const { return m_nPickState; }
    int RightState() const { return m_nRightState; }
    const std::vector<CMapItem*>& Hits() const { return m_hits; }
    CMapItem* LinkSource() const { return m_pLinkSource; }
    CMapItem* LinkTarget() const { return m_pLinkTarget; }
    Waypoint* LinkAnchor() const { return m_pLinkAnchor; }
    CPoint PressPoint() const { return m_ptPress; }
    const double* PressPosition() const { return m_pressPos; }

    void SetMode(int mode);
    // Ends what runs, then enters the mode.
    void EnterMode(int mode);
    void EnterToolMode(int tool);
    bool PressToGeo(CPoint point, int mode);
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
    // The right button's release after a wheel turn or a timer must not act.
    void SuppressRightUp() { m_bSuppressRightUp = true; }

    void OnLButtonDown(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnLButtonDblClk();
    void OnMButtonDown(CPoint point);
    void OnMButtonUp(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnRButtonUp(CPoint point);
    void OnRButtonDblClk() { m_bSuppressRightUp = true; }
    void OnMouseMove(CPoint point);
    void OnRightButtonTimer();
    void OnCaptureLost();

    // A gesture or drawing that holds the item ends while the item still exists, and the
    // machine forgets it.
    void Release(CMapItem* item);
    // The same for every item, and the overlays.
    void ReleaseAll();
    void ReleaseOverlays() { m_overlayHits.clear(); }

private:
    static constexpr unsigned kRightButtonMs = 1000;

    // Moves the point each hit item drags or inserts (DragMove, InsertMove), then redraws.
    void MoveHits(CPoint point, bool (CMapItem::*move)(IMapServer*, CPoint, bool));
    bool BeyondThreshold(CPoint point) const;
    void ReleaseCaptureIfHeld();

    using enum CMapView::Mode;
    using enum CMapView::RightState;

    CMapView& m_view;
    MapViewItems& m_items;
    int m_nMode = kModeSelect;
    int m_nPrevToolMode = kModeSelect;
    int m_nPressMode = kModeSelect;
    int m_nToolId = 0;
    bool m_bTracking = false;
    bool m_bDrawing = false;
    int m_nPickState = 0;
    int m_nRightState = kRightNone;
    bool m_bSuppressRightUp = false;
    CPoint m_ptPress;
    double m_pressPos[2] = {0, 0};
    // The items under the press, topmost first, and the overlays.
    std::vector<CMapItem*> m_hits;
    std::vector<Sheetline*> m_overlayHits;
    CMapItem* m_pLinkSource = nullptr;
    CMapItem* m_pLinkTarget = nullptr;
    Waypoint* m_pLinkAnchor = nullptr;
    // The item that took the drawing tool; the drawing ends when it goes.
    CMapItem* m_pStencilItem = nullptr;
    // Where the drawing tool was last pressed, in client pixels and as a position.
    CPoint m_ptStencilPress;
    double m_stencilPos[2] = {0, 0};
};
