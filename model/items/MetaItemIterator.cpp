/*
 * Walks the item tree depth first with an explicit stack, so that each call to Next resumes where
 * the previous one stopped. Containers of containers push a frame for one child at a time, and
 * point lists deliver one point per call. The three counters are raised together on delivery but
 * restart at different levels, which gives the three numberings.
 */
#include "model/items/MetaItemIterator.h"

#include "model/items/ProjectData.h"
#include "model/items/Waypoint.h"

void MetaItemIterator::Reset(const MetaItem& root)
{
    m_stack.clear();
    m_root = root;
    m_current.Clear();
    m_delivered = m_inItem = m_inList = 0;
    if (root.GetKind() == MetaItem::kNone || !root.GetObject())
        return;
    // GetCount is 0 for a project and for a point, so the three lists and the single point are
    // counted by hand.
    unsigned count = root.GetKind() == MetaItem::kProject ? 3u
                     : root.GetKind() == MetaItem::kPoint ? 1u
                                                          : root.GetCount();
    m_stack.push_back(Frame{root, 0, count});
}

void MetaItemIterator::Push(const MetaItem& container)
{
    // The count is taken once, so a container must not gain or lose children during the walk.
    m_stack.push_back(Frame{container, 0, container.GetCount()});
}

bool MetaItemIterator::Next()
{
    while (!m_stack.empty()) {
        Frame& top = m_stack.back();
        if (top.next >= top.count) {
            m_stack.pop_back();
            // The parent advances only when its child is finished. A track with segments of 2 and
            // 0 points goes to 1 on the third call, pushes and pops the empty segment, reaches 2
            // and is popped itself.
            if (!m_stack.empty())
                ++m_stack.back().next;
            continue;
        }
        MetaItem child;
        switch (top.container.GetKind()) {
        case MetaItem::kProject: {
            ProjectData* project = top.container.GetProject();
            if (top.next == 0)
                child.SetWaypointList(&project->m_waypoints);
            else if (top.next == 1)
                child.SetRouteList(&project->m_routes);
            else
                child.SetTrackList(&project->m_tracks);
            m_inList = 0;
            Push(child);
            continue;
        }
        case MetaItem::kRouteList:
        case MetaItem::kTrackList:
            // Reset per route or track but not per segment: segments of 3 and 2 points are
            // numbered 0 to 4.
            m_inItem = 0;
            [[fallthrough]];
        case MetaItem::kTrack:
            child.SetChild(top.container, static_cast<int>(top.next));
            Push(child);
            continue;
        case MetaItem::kPoint:
            m_current = top.container;
            break;
        default: // waypoint list, route, segment
            m_current.SetChild(top.container, static_cast<int>(top.next));
            break;
        }
        ++m_delivered;
        ++m_inItem;
        ++m_inList;
        // Advanced before returning, so that after the last of 3 points next equals count and
        // IsLastInContainer is true.
        ++top.next;
        return true;
    }
    return false;
}

MetaItem MetaItemIterator::GetContainer() const
{
    // The frame of a point root holds the point itself, which is no container.
    if (m_stack.empty() || m_root.GetKind() == MetaItem::kPoint)
        return MetaItem();
    return m_stack.back().container;
}

bool MetaItemIterator::IsLastInContainer() const
{
    if (m_stack.empty() || m_root.GetKind() == MetaItem::kPoint)
        return false;
    return m_stack.back().next >= m_stack.back().count;
}

namespace {

template <class Test> bool AllPoints(const MetaItem& item, Test test)
{
    MetaItemIterator it(item);
    while (it.Next()) {
        if (!test(*it.GetCurrentPoint()))
            return false;
    }
    return true;
}

} // namespace

bool AllPointsHaveElevation(const MetaItem& item)
{
    return AllPoints(item, [](const Waypoint& p) { return p.HasElevation(); });
}

bool AllPointsHaveTime(const MetaItem& item)
{
    return AllPoints(item, [](const Waypoint& p) { return p.HasTime(); });
}
