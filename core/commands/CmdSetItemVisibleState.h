// Shows or hides items: the waypoint list as a whole, routes and tracks one by one. An
// item that has no visible flag of its own stands for the one that has: a point for the
// waypoint list, a segment for its track, a list or the project for everything in it.
#pragma once

#include <map>

#include "core/commands/ViewCmd.h"

class ProjectData;

class CmdSetItemVisibleState : public ViewCmd {
public:
    // Nothing to do (kind 0) when the item names nothing that has a visible flag.
    CmdSetItemVisibleState(const std::wstring& name, IDocView* view, ProjectData& project,
                           const MetaItem& item, bool visible);

    // Undo sets the opposite value on everything the command touches, also where Do found
    // the value already set.
    bool Do() override { return Finish(Apply(m_visible), kDone); }
    bool Undo() override { return Finish(Apply(!m_visible), kUndone); }

private:
    void Collect(const MetaItem& item);
    void CollectWaypointList();
    bool Apply(bool visible);

    ProjectData& m_project;
    MetaItem m_item;
    bool m_visible;
    // The containers touched (the waypoint list, the route list, the track list) and the
    // indices of their elements that the command touches.
    std::map<MetaItem, IndexSet> m_touched;
};
