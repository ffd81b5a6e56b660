/*
 * Turns one press and release into a new waypoint of the project. Begin and Click convert the
 * client point and keep the geographic position; Finish builds the waypoint from it and inserts it
 * through the document.
 */
#include "mapview/items/CMapWptStencil.h"

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "model/items/NoValue.h"
#include "model/items/ProjectData.h"

COLORREF CMapWptStencil::GetColor()
{
    const uint32_t color = m_doc ? m_doc->GetDefaultWptColor() : kDefaultColor;
    return color == kDefaultColor ? 0xFF0000 : color;
}

bool CMapWptStencil::Begin(IMapServer* server, CPoint point)
{
    // A second press is refused until Finish or Reset.
    if (m_clicked || !server)
        return false;
    m_placed = server->ClientToGeoPt(&point, &m_lon, &m_lat, 0);
    m_clicked = true;
    return true;
}

bool CMapWptStencil::Click(IMapServer* server, CPoint point)
{
    // A failed conversion clears m_placed, so Finish then inserts nothing.
    if (m_clicked && server)
        m_placed = server->ClientToGeoPt(&point, &m_lon, &m_lat, 0);
    return false;
}

bool CMapWptStencil::Finish()
{
    if (!m_clicked)
        return false;
    // Cleared before the checks, so the tool is idle again even when nothing can be inserted.
    m_clicked = false;
    if (!m_placed || !m_doc || !m_doc->GetDeviceTraits())
        return false;
    m_placed = false;
    ProjectData& project = m_doc->GetProject();
    Wpts added;
    auto point = std::make_unique<Waypoint>();
    point->m_lon = m_lon;
    point->m_lat = m_lat;
    std::wstring name;
    m_doc->MakeWaypointName(name);
    point->SetName(name);
    added.m_points.Add(std::move(point));
    MetaItem target, source;
    target.SetWaypointList(&project.m_waypoints);
    source.SetWaypointList(&added);
    if (!project.m_waypoints.m_visible)
        m_doc->SetVisibleState(target, true);
    return m_doc->InsertItems(target, source, -1);
}
