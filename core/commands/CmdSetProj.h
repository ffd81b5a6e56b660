// Changes the project's own properties: its name, its description and whether the
// waypoint list is shown.
#pragma once

#include <memory>

#include "core/commands/ViewCmd.h"
#include "model/items/ProjectData.h"

class CmdSetProj : public ViewCmd {
public:
    // Takes ownership of `properties`, of which only the properties count; none (null)
    // is nothing to do.
    CmdSetProj(const std::wstring& name, IDocView* view, ProjectData& project, ProjectData* properties);

    bool Do() override;
    bool Undo() override;

private:
    void Announce();

    ProjectData& m_project;
    std::unique_ptr<ProjectData> m_new;
    ProjectData m_old; // the properties before the first Do
};
