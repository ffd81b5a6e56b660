// Appends the waypoints, routes and tracks of another project (a file being imported) to
// the document's project. The project's name and description stay.
#pragma once

#include <memory>

#include "core/commands/ViewCmd.h"
#include "model/items/ProjectData.h"

class CmdImportProj : public ViewCmd {
public:
    // Takes over `source`. Nothing to do when it holds no waypoint, route or track.
    CmdImportProj(const std::wstring& name, IDocView* view, ProjectData& target,
                  std::unique_ptr<ProjectData> source);

    bool Do() override;
    bool Undo() override;

private:
    void TakePlaces();

    ProjectData& m_target;
    std::unique_ptr<ProjectData> m_source; // the items while the command is not done
    IndexSet m_waypoints;                  // the places the imported items take
    IndexSet m_routes;
    IndexSet m_tracks;
};
