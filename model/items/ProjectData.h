// A whole project: name, description, the waypoint list, the routes and the tracks.
// The project owns all of them; copies are deep.
#pragma once

#include <string>

#include "model/items/Route.h"
#include "model/items/SmartArray.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

class ProjectData {
public:
    // Empties name and description, deletes every item and shows the waypoint list again.
    void Clear();
    // No waypoints, routes or tracks; name and description do not count.
    bool IsEmpty() const;
    // Name, description and the waypoint list's visible flag.
    void CopyProperties(const ProjectData& other);
    // Takes over the whole content of `source` without copying, replacing this project's
    // items, and leaves `source` cleared.
    void MoveFrom(ProjectData& source);

    std::wstring m_name;
    std::wstring m_description;
    Wpts m_waypoints;
    SmartArray<Route> m_routes;
    SmartArray<Track> m_tracks;
};
