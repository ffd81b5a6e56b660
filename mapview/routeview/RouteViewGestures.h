// Mouse gestures on the route map view: the right-button stroke of the generic view goes
// to the gesture handler, its progress to the main window's message pane for 2 s, on a
// timer of the view's own, and a recognised command through the main window's routing.
#pragma once

#include "model/ui/GestureHandler.h"
#include "platform/gui/Gdi.h"

class CAppDoc;
class CRouteMapView;

class RouteViewGestures {
public:
    // Both must outlive it: the view owns it.
    RouteViewGestures(CRouteMapView& view, CAppDoc& doc);

    GestureHandler& GetGestureHandler() { return m_gestures; }
    void OnGestureBegin(CPoint point);
    void OnGestureMove(CPoint point);
    void OnGestureEnd(CPoint point);
    void OnGestureCancel();
    // "Mouse Gesture: %s" with the text; without one the idle prompt comes back.
    void ShowGestureStatus(const wchar_t* text, bool clearAutomatically);
    // GesturesEnable and GesturesV2.
    void LoadGestureSettings();

private:
    CRouteMapView& m_view;
    CAppDoc& m_doc;
    GestureHandler m_gestures;
};
