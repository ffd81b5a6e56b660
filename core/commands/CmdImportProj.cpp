#include "core/commands/CmdImportProj.h"

#include "core/services/UpdateCode.h"

namespace {

IndexSet Places(unsigned existing, unsigned added)
{
    return IndexSet(static_cast<int32_t>(existing), static_cast<int32_t>(existing + added));
}

// Whether the imported items would land exactly on their places: the target still ends
// where it ended when the command was made.
bool FitsAtEnd(unsigned count, const IndexSet& places)
{
    return places.IsEmpty() || static_cast<unsigned>(places.First()) == count;
}

// Whether the imported items are the last of the target.
bool AtEnd(unsigned count, const IndexSet& places)
{
    return places.IsEmpty() || static_cast<unsigned>(places.Last()) + 1 == count;
}

} // namespace

CmdImportProj::CmdImportProj(const std::wstring& name, IDocView* view, ProjectData& target,
                             std::unique_ptr<ProjectData> source)
    : ViewCmd(name, view), m_target(target), m_source(std::move(source))
{
    if (!m_source)
        m_source = std::make_unique<ProjectData>();
    TakePlaces();
    if (m_waypoints.IsEmpty() && m_routes.IsEmpty() && m_tracks.IsEmpty())
        m_kind = kNothingToDo;
}

void CmdImportProj::TakePlaces()
{
    m_waypoints = Places(m_target.m_waypoints.m_points.GetCount(), m_source->m_waypoints.m_points.GetCount());
    m_routes = Places(m_target.m_routes.GetCount(), m_source->m_routes.GetCount());
    m_tracks = Places(m_target.m_tracks.GetCount(), m_source->m_tracks.GetCount());
}

bool CmdImportProj::Do()
{
    // The parts of one macro of imports are all made before the first runs: each takes the
    // end of the target as it finds it on its first run, and later runs keep those places.
    if (GetState() == kNew)
        TakePlaces();
    if (!FitsAtEnd(m_target.m_waypoints.m_points.GetCount(), m_waypoints) ||
        !FitsAtEnd(m_target.m_routes.GetCount(), m_routes) ||
        !FitsAtEnd(m_target.m_tracks.GetCount(), m_tracks))
        return Finish(false, kDone);
    MetaItem list;
    list.SetWaypointList(&m_target.m_waypoints);
    m_target.m_waypoints.m_points.MoveAllFrom(m_source->m_waypoints.m_points, -1);
    Announce(UpdateCode::Inserted, list, m_waypoints);
    list.SetRouteList(&m_target.m_routes);
    m_target.m_routes.MoveAllFrom(m_source->m_routes, -1);
    Announce(UpdateCode::Inserted, list, m_routes);
    list.SetTrackList(&m_target.m_tracks);
    m_target.m_tracks.MoveAllFrom(m_source->m_tracks, -1);
    Announce(UpdateCode::Inserted, list, m_tracks);
    SetModified();
    return Finish(true, kDone);
}

bool CmdImportProj::Undo()
{
    if (!AtEnd(m_target.m_waypoints.m_points.GetCount(), m_waypoints) ||
        !AtEnd(m_target.m_routes.GetCount(), m_routes) || !AtEnd(m_target.m_tracks.GetCount(), m_tracks))
        return Finish(false, kUndone);
    MetaItem list;
    list.SetWaypointList(&m_target.m_waypoints);
    Announce(UpdateCode::Removing, list, m_waypoints);
    m_source->m_waypoints.m_points.MoveFrom(m_target.m_waypoints.m_points, m_waypoints, -1);
    Announce(UpdateCode::Removed, list, m_waypoints);
    list.SetRouteList(&m_target.m_routes);
    Announce(UpdateCode::Removing, list, m_routes);
    m_source->m_routes.MoveFrom(m_target.m_routes, m_routes, -1);
    Announce(UpdateCode::Removed, list, m_routes);
    list.SetTrackList(&m_target.m_tracks);
    Announce(UpdateCode::Removing, list, m_tracks);
    m_source->m_tracks.MoveFrom(m_target.m_tracks, m_tracks, -1);
    Announce(UpdateCode::Removed, list, m_tracks);
    SetModified();
    return Finish(true, kUndone);
}
