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

    // Do sets the value on everything the command touches and keeps what it changed; Undo
    // gives only those their previous value back, so an item that already had the value
    // keeps it.
    bool Do() override { return Finish(Apply(m_visible, m_touched, &m_changed), kDone); }
    bool Undo() override { return Finish(Apply(!m_visible, m_changed, nullptr), kUndone); }

private:
    using Touched = std::map<MetaItem, IndexSet>;

    void Collect(const MetaItem& item);
    void CollectWaypointList();
    // Sets the value on the elements named in `which` and announces those whose flag
    // changed; `changed`, when given, receives them.
    bool Apply(bool visible, const Touched& which, Touched* changed);

    ProjectData& m_project;
    MetaItem m_item;
    bool m_visible;
    // The containers touched (the waypoint list, the route list, the track list) and the
    // indices of their elements that the command touches.
    Touched m_touched;
    // What the last Do changed: the elements whose flag had the opposite value.
    Touched m_changed;
};
