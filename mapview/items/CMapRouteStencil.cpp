/*
 * Collects the points of a route being drawn and hands them to the document when drawing finishes,
 * as a new route or as more points for an existing one. ContinueItem chooses the existing route
 * beforehand; its last point is the anchor, and its length and colour are carried over to the
 * drawing.
 */
#include "mapview/items/CMapRouteStencil.h"

#include "core/services/IDocCtrl.h"
#include "model/geo/GeoLine.h"
#include "model/items/DeviceTraits.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "platform/gui/DC.h"

namespace {

bool IsInProject(ProjectData& project, const Route* route)
{
    // Compares addresses, so another route with the same content does not count.
    for (unsigned i = 0; i < project.m_routes.GetCount(); ++i) {
        if (project.m_routes.GetAt(i) == route)
            return true;
    }
    return false;
}

} // namespace

COLORREF CMapRouteStencil::GetColor()
{
    return ResolveColor(m_continued ? m_continued->m_color : kDefaultColor,
                        m_doc ? m_doc->GetDefaultRouteColor() : kDefaultColor);
}

bool CMapRouteStencil::ContinueItem(const MetaItem& item)
{
    Route* route = item.GetRoute();
    // Refused once drawing has begun, as the anchor and base length belong to the route chosen
    // before it.
    if (!route || !IsIdle())
        return false;
    SetContinuedRoute(route);
    return true;
}

void CMapRouteStencil::SetContinuedRoute(Route* route)
{
    m_continued = route;
    // Measured once, when the route is set; without a route or a document the base is 0.
    m_baseLength = route && m_doc ? route->GetLength(GeoDistanceFunction(m_doc->GetMethod())) : 0;
}

bool CMapRouteStencil::GetAnchor(LonLat& anchor) const
{
    if (!m_continued || m_continued->m_points.GetCount() == 0)
        return false;
    const Waypoint* last = m_continued->m_points.GetAt(m_continued->m_points.GetCount() - 1);
    anchor = {last->m_lon, last->m_lat};
    return true;
}

bool CMapRouteStencil::Finish()
{
    if (!IsDrawing())
        return false;
    const std::vector<LonLat> points = EndDrawing();
    const DeviceTraits* traits = m_doc ? m_doc->GetDeviceTraits() : nullptr;
    Route* continued = m_continued;
    bool done = false;
    if (!points.empty() && traits) {
        ProjectData& project = m_doc->GetProject();
        // A continued route starts at its own last point; a route the document dropped
        // meanwhile takes nothing.
        const size_t first = continued ? 1 : 0;
        // Numbering goes on from the points already there. With 4 points in the route and the
        // anchor plus two new points drawn, the anchor is skipped and the new ones get the names
        // for 4 and 5.
        const int number = continued ? static_cast<int>(continued->m_points.GetCount()) : 0;
        Route added;
        for (size_t i = first; i < points.size(); ++i) {
            auto point = std::make_unique<Waypoint>();
            point->m_lon = points[i][0];
            point->m_lat = points[i][1];
            std::wstring name;
            traits->MakeWaypointName(name, number + static_cast<int>(i - first));
            point->SetName(name);
            added.m_points.Add(std::move(point));
        }
        if (!continued) {
            // The name must be set before `added` is moved into the list. Source and target are
            // both route lists here, while added points travel from route to route.
            m_doc->MakeRouteName(added.m_name);
            SmartArray<Route> list;
            list.Add(std::make_unique<Route>(std::move(added)));
            MetaItem target, source;
            target.SetRouteList(&project.m_routes);
            source.SetRouteList(&list);
            done = m_doc->InsertItems(target, source, -1);
        } else if (added.m_points.GetCount() > 0 && IsInProject(project, continued)) {
            MetaItem target, source;
            target.SetRoute(continued);
            source.SetRoute(&added);
            done = m_doc->InsertItems(target, source, -1);
        }
    }
    // Reached also when nothing was inserted, so the stencil does not keep the finished drawing.
    Reset();
    return done;
}

void CMapRouteStencil::DrawPolyline(CDC& dc, IMapServer*, const CPoint* points, int count)
{
    dc.Polyline(points, count);
}

void CMapRouteStencil::DrawVertex(CDC& dc, const CPoint& point)
{
    // The same triangle that CMapRouteItem::DrawPoint puts on a selected route.
    const CPoint triangle[3] = {CPoint(point.x, point.y - 5), CPoint(point.x - 6, point.y + 4),
                                CPoint(point.x + 6, point.y + 4)};
    dc.Polygon(triangle, 3);
}
