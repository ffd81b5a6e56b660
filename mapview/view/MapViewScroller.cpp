#include "mapview/view/MapViewScroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool MapViewScroller::EnsureVisible(double lon, double lat, bool centre)
{
    CPoint point;
    if (centre || !m_view.m_pServer->GeoToClientPt(lon, lat, &point, 0))
        return m_view.m_pServer->SetCenter(lon, lat);
    const CRect& client = m_view.m_rcClient;
    if (client.PtInRect(point))
        return true;
    const int mx = client.Width() < 2 * CMapView::kEnsureVisibleMargin ? client.Width() / 2
                                                                       : CMapView::kEnsureVisibleMargin;
    const int my = client.Height() < 2 * CMapView::kEnsureVisibleMargin ? client.Height() / 2
                                                                        : CMapView::kEnsureVisibleMargin;
    int dx = 0, dy = 0;
    if (point.x < client.left)
        dx = point.x - client.left - mx;
    else if (point.x >= client.right)
        dx = point.x - client.right + mx;
    if (point.y < client.top)
        dy = point.y - client.top - my;
    else if (point.y >= client.bottom)
        dy = point.y - client.bottom + my;
    if (!m_view.ScrollBy(dx, dy) && !m_view.m_pServer->SetCenter(lon, lat))
        return false;
    return true;
}

bool MapViewScroller::ScrollBy(int dx, int dy)
{
    if (!m_view.m_pServer->ScrollBy(dx, dy))
        return false;
    CPoint cursor;
    if ((m_view.m_bTracking || m_view.m_bDrawing) && m_view.m_nMode != kModeMove &&
        m_view.GetCursorClientPos(&cursor) && m_view.m_rcClient.PtInRect(cursor)) {
        // A drag keeps following the mouse over the scrolled map.
        if (m_view.m_bTracking)
            m_view.TrackMove(cursor);
        else
            m_view.StencilMove(cursor);
    }
    m_view.Invalidate();
    return true;
}

bool MapViewScroller::StepScale(int steps, const CPoint* anchor)
{
    const int start = m_view.m_pServer->GetScale();
    const bool larger = steps > 0;
    const int count = std::abs(steps);
    if (anchor) {
        double lon = 0, lat = 0;
        if (m_view.m_pServer->ClientToGeoPt(anchor, &lon, &lat, 0)) {
            int scale = start, made = 0;
            for (; made < count; ++made) {
                int next = 0;
                if (!m_view.m_pServer->NextScaleAt(lon, lat, scale, larger, &next))
                    break;
                scale = next;
            }
            if (made > 0) {
                const int dx = anchor->x - (m_view.m_rcClient.left + m_view.m_rcClient.right) / 2;
                const int dy = anchor->y - (m_view.m_rcClient.top + m_view.m_rcClient.bottom) / 2;
                if (!m_view.m_pServer->ScrollBy(dx, dy) || !m_view.m_pServer->SetScale(scale, 1.0))
                    return false;
                return m_view.m_pServer->ScrollBy(-dx, -dy);
            }
        }
        return m_view.StepScale(steps, nullptr);
    }
    if (steps == 0)
        return false;
    int scale = start, made = 0;
    for (; made < count; ++made) {
        int next = 0;
        if (!m_view.m_pServer->NextScale(scale, larger, &next))
            break;
        scale = next;
    }
    return made > 0 && m_view.m_pServer->SetScale(scale, 1.0);
}

bool MapViewScroller::StepZoom(int steps, const CPoint* anchor)
{
    if (steps == 0)
        return false;
    const double tenths = std::floor(10 * std::log10(m_view.m_pServer->GetZoom()) + 0.5);
    double zoom = std::pow(10.0, (steps + tenths) / 10);
    zoom = std::clamp(zoom, m_view.m_pServer->GetMinZoom(), m_view.m_pServer->GetMaxZoom());
    if (zoom == m_view.m_pServer->GetZoom())
        return false;
    if (!anchor)
        return m_view.m_pServer->SetZoom(zoom);
    const int dx = anchor->x - (m_view.m_rcClient.left + m_view.m_rcClient.right) / 2;
    const int dy = anchor->y - (m_view.m_rcClient.top + m_view.m_rcClient.bottom) / 2;
    if (!m_view.m_pServer->ScrollBy(dx, dy))
        return false;
    m_view.m_pServer->SetZoom(zoom);
    m_view.m_pServer->ScrollBy(-dx, -dy);
    return true;
}

bool MapViewScroller::OnMouseWheel(unsigned flags, int delta, CPoint point)
{
    const int steps = -delta / 120;
    const CPoint* anchor = m_view.m_rcClient.PtInRect(point) ? &point : nullptr;
    bool done = false;
    if (m_view.m_nWheelMode == 1) {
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
            m_view.m_bSuppressRightUp = true;
            done = m_view.StepScale(steps, anchor);
        } else {
            done = m_view.StepZoom(steps, anchor);
        }
    }
    if (done)
        m_view.Invalidate();
    return done;
}
