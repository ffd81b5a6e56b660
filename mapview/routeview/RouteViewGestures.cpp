/*
 * Passes the points of a mouse stroke to the gesture handler and reports progress in the frame's
 * message pane. A stroke runs from begin through moves to either end or cancel; at the end a
 * recognised command is named and sent to the frame. All status texts go through
 * ShowGestureStatus, which also runs the timer for clearing them.
 */
#include "mapview/routeview/RouteViewGestures.h"

#include "core/CAppDoc.h"
#include "core/services/IFrameMessages.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "model/text/Format.h"

RouteViewGestures::RouteViewGestures(CRouteMapView& view, CAppDoc& doc) : m_view(view), m_doc(doc) {}

void RouteViewGestures::OnGestureBegin(CPoint point)
{
    // Clears the last stroke's text and stops its timer, so that it cannot fire into the new
    // stroke.
    ShowGestureStatus(nullptr, false);
    m_gestures.BeginStroke(point);
}

void RouteViewGestures::OnGestureMove(CPoint point)
{
    ShowGestureStatus(L"tracking", false);
    m_gestures.AddPoint(point);
}

void RouteViewGestures::OnGestureEnd(CPoint point)
{
    const int cmd = m_gestures.EndStroke(point);
    // A negative result means no command. Zero and above is a command id.
    if (cmd < 0) {
        ShowGestureStatus(L"not recognized", true);
        return;
    }
    std::wstring name;
    m_gestures.GetCommandName(static_cast<unsigned>(cmd), name);
    ShowGestureStatus(name.c_str(), true);
    // The name is looked up with the full id, but only the low 16 bits are sent: 0x18005 would go
    // out as 0x8005. Without a frame the name lookup still runs and nothing is sent.
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->SendCommand(static_cast<unsigned>(cmd) & 0xFFFF);
}

void RouteViewGestures::OnGestureCancel()
{
    ShowGestureStatus(L"cancelled", true);
    m_gestures.Cancel();
}

// Does nothing at all without a window, since the timer belongs to it. A frame without a message
// pane still gets the timer handling.
void RouteViewGestures::ShowGestureStatus(const wchar_t* text, bool clearAutomatically)
{
    IMapViewWindow* window = m_view.GetWindow();
    if (!window)
        return;
    // The frame's message pane, when the frame has one.
    auto* frame = dynamic_cast<IFrameMessages*>(m_doc.GetFrame());
    if (!text) {
        window->KillTimer(CRouteMapView::kTimerGestureStatus);
        if (frame)
            frame->ShowIdleMessage();
        return;
    }
    if (frame)
        frame->SetMessageText(StrFormat(L"Mouse Gesture: %s", text));
    // A timer of its own: the pending-drawing timer must keep running under the text.
    if (clearAutomatically)
        window->SetTimer(CRouteMapView::kTimerGestureStatus, CRouteMapView::kGestureStatusMilliseconds);
    else
        window->KillTimer(CRouteMapView::kTimerGestureStatus);
}

void RouteViewGestures::LoadGestureSettings()
{
    const Settings& s = m_doc.GetSettings();
    // The options are copied, changed in one field and set as a whole, so the other options keep
    // their values.
    MapViewOptions options = m_view.GetOptions();
    options.gestures = s.m_GesturesEnable;
    m_view.SetOptions(options);
    // A set that does not load stays empty and recognises nothing (-1).
    m_gestures.GetGestureSet().Load(s.m_GesturesV2);
}
