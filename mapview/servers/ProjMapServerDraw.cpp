// ProjMapServer: drawing the outlines and the graticule, and fitting the view to them.
#include <algorithm>
#include <climits>
#include <cmath>

#include "mapview/servers/ProjMapServer.h"
#include "platform/gui/DC.h"

// Extends the box whether or not there is a dc, which is how a measuring pass works. A single
// point counts for the box but draws no line.
void ProjMapServer::DrawPolyline(CDC* dc, int count)
{
    for (int i = 0; i < count; ++i) {
        m_rcDrawn.left = std::min(m_rcDrawn.left, m_points[i].x);
        m_rcDrawn.top = std::min(m_rcDrawn.top, m_points[i].y);
        m_rcDrawn.right = std::max(m_rcDrawn.right, m_points[i].x);
        m_rcDrawn.bottom = std::max(m_rcDrawn.bottom, m_points[i].y);
    }
    if (dc && count > 1)
        dc->Polyline(m_points, count);
}

void ProjMapServer::AppendPoint(CDC* dc, int& count, CPoint point)
{
    if (count == kBufferPoints) {
        DrawPolyline(dc, count);
        // The next batch starts at the point where this one ended; without that a gap would show
        // after each 1024 points.
        m_points[0] = m_points[kBufferPoints - 1];
        count = 1;
    }
    m_points[count++] = point;
}

void ProjMapServer::EndPolyline(CDC* dc, int& count)
{
    if (count > 0)
        DrawPolyline(dc, count);
    // Emptying the buffer makes a second call harmless, so callers may end a line that has already
    // been broken.
    count = 0;
}

void ProjMapServer::AddPosition(CDC* dc, int& count, double lon, double lat)
{
    CPoint point;
    // Forward would move a longitude beyond the window into another world copy, and the line would
    // jump across the map. The test here breaks the line instead and leaves that copy to its own
    // pass.
    if (lon >= m_dLonMin && lon <= m_dLonMax && GeoToClientPt(lon, lat, &point, 0))
        AppendPoint(dc, count, point);
    else
        EndPolyline(dc, count);
}

void ProjMapServer::DrawOutlines(CDC* dc)
{
    const double units = GetUnitsPerPixelX();
    for (int copy = m_nFirstCopy; copy <= m_nLastCopy; ++copy) {
        // In a window of 0..360, a point at -90 is dropped in pass 0 and drawn at 270 in pass 1.
        const double shift = 360.0 * copy;
        for (const OutlineEntry& entry : m_outlines) {
            if (!(entry.minUnits <= units && units <= entry.maxUnits))
                continue;
            CPen pen(PS_SOLID, 1, entry.color);
            CPen* old = dc ? dc->SelectObject(&pen) : nullptr;
            const Outline& outline = *entry.outline;
            for (int part = 0; part < outline.GetPartCount(); ++part) {
                const int points = outline.GetPartPointCount(part);
                int count = 0;
                double previous = 0;
                for (int i = 0; i < points; ++i) {
                    double lon = 0, lat = 0;
                    if (!outline.GetPartPoint(part, i, lon, lat)) {
                        EndPolyline(dc, count);
                        continue;
                    }
                    // A step of more than half the world wraps round the antimeridian;
                    // drawn as it stands it would cross the whole map.
                    if (i > 0 && std::abs(lon - previous) > 180)
                        EndPolyline(dc, count);
                    // Kept without the copy's shift, so that the step is measured between the
                    // outline's own longitudes: 179 to -179 is a step of 358 and breaks the line.
                    previous = lon;
                    AddPosition(dc, count, lon + shift, lat);
                }
                EndPolyline(dc, count);
            }
            // The old pen goes back before the local one is destroyed, as GDI must not keep a
            // deleted pen selected.
            if (dc)
                dc->SelectObject(old);
        }
    }
}

void ProjMapServer::DrawGraticule(CDC* dc)
{
    CPen pen(PS_SOLID, 1, kGraticuleColor);
    CPen* old = dc ? dc->SelectObject(&pen) : nullptr;
    // Rounded outwards to keep the lines on multiples of 30: a window from -170 starts at -180,
    // and AddPosition drops what lies outside.
    const double first = std::floor(m_dLonMin / kGraticuleStep) * kGraticuleStep;
    const double last = std::ceil(m_dLonMax / kGraticuleStep) * kGraticuleStep;
    int count = 0;
    // Meridians: those on a multiple of 90 degrees reach the poles, the others stop at 60.
    for (double lon = first; lon <= last; lon += kGraticuleStep) {
        const double reach = static_cast<long long>(lon) % 90 == 0 ? 90 : 60;
        for (double lat = -reach; lat <= reach; lat += kGraticulePointStep)
            AddPosition(dc, count, lon, lat);
        EndPolyline(dc, count);
    }
    for (double lat = -90; lat <= 90; lat += kGraticuleStep) {
        // Sampled every 5 degrees, so that a parallel follows its curve in projections that bend
        // it.
        for (double lon = first; lon <= last; lon += kGraticulePointStep)
            AddPosition(dc, count, lon, lat);
        EndPolyline(dc, count);
    }
    if (dc)
        dc->SelectObject(old);
}

bool ProjMapServer::Draw(CDC* dc, bool*)
{
    // Starts inside out, so the first point sets all four sides. If nothing is drawn, left stays
    // above right, which FitToOutlines takes as failure.
    m_rcDrawn = CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    if (m_bDrawOutlines)
        DrawOutlines(dc);
    if (m_bDrawGraticule)
        DrawGraticule(dc);
    return true;
}

// Each round measures with a null dc, centres on the middle of the box and corrects the zoom. One
// round may not be enough, since a new scale can change which outlines are drawn.
bool ProjMapServer::FitToOutlines()
{
    for (int round = 0; round < kFitRounds; ++round) {
        if (!Draw(nullptr, nullptr) || m_rcClient.IsRectEmpty() || m_rcDrawn.left >= m_rcDrawn.right ||
            m_rcDrawn.top >= m_rcDrawn.bottom)
            return false;
        // The drawn box is in client coordinates already.
        const CPoint middle(static_cast<int32_t>((int64_t(m_rcDrawn.left) + m_rcDrawn.right) / 2),
                            static_cast<int32_t>((int64_t(m_rcDrawn.top) + m_rcDrawn.bottom) / 2));
        double lon = 0, lat = 0, x = 0, y = 0;
        if (!ClientToGeoPt(&middle, &lon, &lat, 0) || !Forward(lon, lat, &x, &y))
            return false;
        m_dCenterLon = lon;
        m_dCenterLat = lat;
        m_dCenterX = x;
        m_dCenterY = y;
        // A box 900 wide in a view of 500 gives 1.8 / 0.9 = 2, and doubling the zoom halves the
        // box; one 450 wide gives 1 and ends the search.
        const double f = std::max(double(m_rcDrawn.Width()) / m_rcClient.Width(),
                                  double(m_rcDrawn.Height()) / m_rcClient.Height()) /
                         kFitShare;
        if (std::abs(1 - f) <= kFitTolerance)
            return true;
        m_dZoom *= f;
        if (!SetZoom(m_dZoom))
            return false;
    }
    // Running out of rounds still counts as success, with the view as the last round left it.
    return true;
}
