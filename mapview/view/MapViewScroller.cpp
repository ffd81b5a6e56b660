/*
 * Moves and scales the map through the map server, and turns wheel input into these steps. Zooming
 * about an anchor is built from scrolling: the anchor goes to the centre, the scale changes, and
 * the same distance is scrolled back. Many calls between these methods go through the view.
 * ScrollBy repaints by itself, while StepScale and StepZoom leave that to their caller.
 */
#include "mapview/view/MapViewScroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mapview/view/MapViewMouse.h"

bool MapViewScroller::EnsureVisible(double lon, double lat, bool centre)
{
    IMapServer* server = m_view.GetServer();
    const CRect& client = m_view.GetClientRect();
    CPoint point;
    if (centre || !server->GeoToClientPt(lon, lat, &point, 0))
        return server->SetCenter(lon, lat);
    if (client.PtInRect(point))
        return true;
    // The scroll brings the point this far inside the edge it lies beyond: with a client 800 wide,
    // x = 850 gives dx = 150 and the point lands at 700. In a client narrower than 200 half the
    // width is used, or the point could overshoot the opposite edge.
    const int mx = client.Width() < 2 * kEnsureVisibleMargin ? client.Width() / 2 : kEnsureVisibleMargin;
    const int my = client.Height() < 2 * kEnsureVisibleMargin ? client.Height() / 2 : kEnsureVisibleMargin;
    int dx = 0, dy = 0;
    if (point.x < client.left)
        dx = point.x - client.left - mx;
    else if (point.x >= client.right)
        dx = point.x - client.right + mx;
    if (point.y < client.top)
        dy = point.y - client.top - my;
    else if (point.y >= client.bottom)
        dy = point.y - client.bottom + my;
    if (!m_view.ScrollBy(dx, dy) && !server->SetCenter(lon, lat))
        return false;
    return true;
}

bool MapViewScroller::ScrollBy(int dx, int dy)
{
    IMapServer* server = m_view.GetServer();
    const CRect& client = m_view.GetClientRect();
    if (!server->ScrollBy(dx, dy))
        return false;
    CPoint cursor;
    // The mouse has not moved, but the map under it has, so the gesture gets the same client
    // position again.
    if ((m_view.IsTracking() || m_view.IsDrawing()) && m_view.GetMouseMode() != kModeMove &&
        m_view.GetCursorClientPos(&cursor) && client.PtInRect(cursor)) {
        // A drag keeps following the mouse over the scrolled map.
        if (m_view.IsTracking())
            m_view.TrackMove(cursor);
        else
            m_view.StencilMove(cursor);
    }
    m_view.Invalidate();
    return true;
}

bool MapViewScroller::StepScale(int steps, const CPoint* anchor)
{
    IMapServer* server = m_view.GetServer();
    const CRect& client = m_view.GetClientRect();
    const int start = server->GetScale();
    const bool larger = steps > 0;
    const int count = std::abs(steps);
    if (anchor) {
        double lon = 0, lat = 0;
        if (server->ClientToGeoPt(anchor, &lon, &lat, 0)) {
            int scale = start, made = 0;
            for (; made < count; ++made) {
                int next = 0;
                if (!server->NextScaleAt(lon, lat, scale, larger, &next))
                    break;
                scale = next;
            }
            if (made > 0) {
                // Relies on SetScale keeping the centre fixed. In a client of 800 by 600, an
                // anchor at (600, 300) gives dx = 200: it moves to the centre and afterwards
                // returns to x = 600.
                const int dx = anchor->x - (client.left + client.right) / 2;
                const int dy = anchor->y - (client.top + client.bottom) / 2;
                if (!server->ScrollBy(dx, dy) || !server->SetScale(scale, 1.0))
                    return false;
                return server->ScrollBy(-dx, -dy);
            }
        }
        // No position or no further scale at the anchor: try the plain scale list. The null anchor
        // keeps this from recurring.
        return m_view.StepScale(steps, nullptr);
    }
    if (steps == 0)
        return false;
    int scale = start, made = 0;
    for (; made < count; ++made) {
        int next = 0;
        if (!server->NextScale(scale, larger, &next))
            break;
        scale = next;
    }
    return made > 0 && server->SetScale(scale, 1.0);
}

bool MapViewScroller::StepZoom(int steps, const CPoint* anchor)
{
    IMapServer* server = m_view.GetServer();
    const CRect& client = m_view.GetClientRect();
    if (steps == 0)
        return false;
    // Steps are tenths of a decade, counted from the nearest one, so ten steps multiply the zoom
    // by 10. A zoom of 1.5 rounds to 2 tenths, and one step up gives 10^0.3, about 2.0. The
    // current zoom must be above zero for the logarithm.
    const double tenths = std::floor(10 * std::log10(server->GetZoom()) + 0.5);
    double zoom = std::pow(10.0, (steps + tenths) / 10);
    zoom = std::clamp(zoom, server->GetMinZoom(), server->GetMaxZoom());
    if (zoom == server->GetZoom())
        return false;
    if (!anchor)
        return server->SetZoom(zoom);
    const int dx = anchor->x - (client.left + client.right) / 2;
    const int dy = anchor->y - (client.top + client.bottom) / 2;
    if (!server->ScrollBy(dx, dy))
        return false;
    server->SetZoom(zoom);
    server->ScrollBy(-dx, -dy);
    return true;
}

bool MapViewScroller::OnMouseWheel(unsigned flags, int delta, CPoint point)
{
    const CRect& client = m_view.GetClientRect();
    // One notch is 120, and turning forward gives negative steps: 240 becomes -2. The integer
    // division makes 0 of anything smaller than a notch.
    const int steps = -delta / 120;
    const CPoint* anchor = client.PtInRect(point) ? &point : nullptr;
    bool done = false;
    if (m_view.GetOptions().wheelMode == 1) {
        done = (flags & MK_CONTROL) ? m_view.StepZoom(steps, anchor) : m_view.ScrollBy(0, -delta);
    } else {
        if ((flags & MK_MBUTTON) || steps == 0)
            return false;
        if (flags & MK_CONTROL) {
            done = m_view.StepScale(steps, anchor);
        } else if (flags & MK_SHIFT) {
            m_view.CycleMapAt(anchor, steps < 0);
            return true;
        } else if (flags & MK_RBUTTON) {
            // The right button stays down: its release must not open the menu.
            m_view.CancelTrack();
            m_mouse.SuppressRightUp();
            done = m_view.StepScale(steps, anchor);
        } else {
            done = m_view.StepZoom(steps, anchor);
        }
    }
    if (done)
        m_view.Invalidate();
    return done;
}
