/*
 * Resolves an item to the lists and indices whose visible flags it stands for, then sets those
 * flags. The constructor fills m_touched through Collect, which calls itself until it reaches a
 * list or an element of one. Do runs Apply over m_touched and records the real changes in
 * m_changed; Undo runs Apply over that record with the opposite value, so it depends on the Do
 * before it. The project is held by reference and must outlive the command.
 */
#include "core/commands/CmdSetItemVisibleState.h"

#include "core/services/UpdateCode.h"
#include "model/items/ProjectData.h"

CmdSetItemVisibleState::CmdSetItemVisibleState(const std::wstring& name, IDocView* view, ProjectData& project,
                                               const MetaItem& item, bool visible)
    : ViewCmd(name, view), m_project(project), m_item(item), m_visible(visible)
{
    Collect(item);
    if (m_touched.empty())
        m_kind = kNothingToDo;
}

void CmdSetItemVisibleState::CollectWaypointList()
{
    const unsigned count = m_project.m_waypoints.m_points.GetCount();
    if (count == 0)
        return;
    MetaItem list;
    list.SetWaypointList(&m_project.m_waypoints);
    m_touched[list].InsertRange(0, static_cast<int32_t>(count));
}

void CmdSetItemVisibleState::Collect(const MetaItem& item)
{
    if (!item.GetObject())
        return;
    switch (item.GetKind()) {
    // Each of the three lists adds an entry only if it has elements, so a project with all three
    // empty leaves nothing to do.
    case MetaItem::kProject: {
        MetaItem list;
        list.SetWaypointList(&m_project.m_waypoints);
        Collect(list);
        list.SetRouteList(&m_project.m_routes);
        Collect(list);
        list.SetTrackList(&m_project.m_tracks);
        Collect(list);
        break;
    }
    case MetaItem::kWaypointList:
    case MetaItem::kPoint:
        CollectWaypointList();
        break;
    case MetaItem::kRouteList:
    case MetaItem::kTrackList:
        if (item.GetCount() > 0)
            m_touched[item].InsertRange(0, static_cast<int32_t>(item.GetCount()));
        break;
    case MetaItem::kRoute:
    case MetaItem::kTrack: {
        MetaItem list;
        int index = -1;
        if (item.GetContainer(m_project, list, index))
            m_touched[list].Insert(index);
        break;
    }
    case MetaItem::kTrackSegment:
        // A segment is resolved through its track, which the call below looks up in the track
        // list; without a parent it adds nothing.
        if (item.GetParent()) {
            MetaItem track;
            track.SetTrack(item.GetParent());
            Collect(track);
        }
        break;
    default:
        break;
    }
}

bool CmdSetItemVisibleState::Apply(bool visible, const Touched& which, Touched* changedOut)
{
    bool any = false;
    // Emptied before the loop reads `which`, so the two must not be the same map. Undo reads
    // m_changed and therefore passes null here.
    if (changedOut)
        changedOut->clear();
    // Named, not bound: clang 14 cannot capture a structured binding in the lambda below.
    for (const auto& entry : which) {
        const auto& container = entry.first;
        const auto& indices = entry.second;
        IndexSet changed;
        // Routes or tracks: each at an index of the entry whose flag differs.
        auto flipElements = [&](auto& elements) {
            for (int32_t index : indices) {
                // The indices date from construction, so one that is past the list's present end
                // is skipped.
                if (index < 0 || static_cast<unsigned>(index) >= elements.GetCount())
                    continue;
                bool& flag = elements.GetAt(static_cast<size_t>(index))->m_visible;
                if (flag != visible) {
                    flag = visible;
                    changed.Insert(index);
                }
            }
        };
        switch (container.GetKind()) {
        case MetaItem::kWaypointList: {
            Wpts& list = *container.GetWaypointList();
            if (list.m_visible != visible) {
                list.m_visible = visible;
                // One flag covers the whole list, so all its points are reported: with 5 points,
                // indices 0 to 4.
                changed.InsertRange(0, static_cast<int32_t>(list.m_points.GetCount()));
            }
            break;
        }
        case MetaItem::kRouteList:
            flipElements(*container.GetRouteList());
            break;
        case MetaItem::kTrackList:
            flipElements(*container.GetTrackList());
            break;
        default:
            break;
        }
        if (!changed.IsEmpty()) {
            Announce(UpdateCode::VisibleState, container, changed);
            any = true;
            if (changedOut)
                (*changedOut)[container] = changed;
        }
    }
    if (any)
        SetModified();
    // Success even when every flag already had the value; nothing is announced then and the
    // project is not marked modified.
    return true;
}
