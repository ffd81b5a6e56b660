/*
 * Clears, compares to empty and transfers a project's contents; the transfer moves item pointers
 * between the arrays, so the items keep their addresses.
 */
#include "model/items/ProjectData.h"

void ProjectData::Clear()
{
    m_name.clear();
    m_description.clear();
    m_waypoints.m_points.DeleteAll();
    m_waypoints.m_visible = true;
    m_routes.DeleteAll();
    m_tracks.DeleteAll();
}

bool ProjectData::IsEmpty() const
{
    return m_waypoints.m_points.IsEmpty() && m_routes.IsEmpty() && m_tracks.IsEmpty();
}

void ProjectData::CopyProperties(const ProjectData& other)
{
    m_name = other.m_name;
    m_description = other.m_description;
    m_waypoints.m_visible = other.m_waypoints.m_visible;
}

void ProjectData::MoveFrom(ProjectData& source)
{
    // Without this test the project's own items would be deleted below.
    if (&source == this)
        return;
    CopyProperties(source);
    m_waypoints.m_points.DeleteAll();
    m_routes.DeleteAll();
    m_tracks.DeleteAll();
    m_waypoints.m_points.MoveAllFrom(source.m_waypoints.m_points, -1);
    m_routes.MoveAllFrom(source.m_routes, -1);
    m_tracks.MoveAllFrom(source.m_tracks, -1);
    // The items have already left; this empties the texts, which were copied, and resets the
    // visible flag.
    source.Clear();
}
