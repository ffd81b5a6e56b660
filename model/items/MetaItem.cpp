/*
 * Handles a reference to any part of a project as a kind, an untyped object pointer and, for
 * segments, the owning track. The setters store kind and pointer together, and the typed getters
 * return null unless the kind matches, so each cast goes back to the type that was stored.
 * SetChild steps down from a container to one child, and GetContainer finds the way back up by
 * searching for the address. Nothing here frees an object, so an item must not be used after its
 * object is deleted.
 */
#include "model/items/MetaItem.h"

#include <functional>

#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"

namespace {

// A range test, so the real kinds must be numbered without foreign values between kProject and
// kPoint.
bool IsValidKind(int kind)
{
    return kind >= MetaItem::kProject && kind <= MetaItem::kPoint;
}

// std::less orders pointers to unrelated objects consistently, which the plain < operator does not
// promise.
bool PointerLess(const void* a, const void* b)
{
    return std::less<const void*>()(a, b);
}

// Finds an object by its address, not its contents, so two equal routes stay distinct. The cost
// grows with the array's length.
template <class T> int IndexOf(const SmartArray<T>& array, const T* object)
{
    for (unsigned i = 0; i < array.GetCount(); ++i) {
        if (array.GetAt(i) == object)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// All setters end here, so that a kind is never left paired with the object of an earlier one.
void MetaItem::Set(int kind, void* object, Track* parent)
{
    m_kind = kind;
    m_object = object;
    m_parent = parent;
}

void MetaItem::Clear()
{
    Set(kNone, nullptr);
}

void MetaItem::SetProject(ProjectData* project)
{
    Set(kProject, project);
}

void MetaItem::SetWaypointList(Wpts* waypoints)
{
    Set(kWaypointList, waypoints);
}

void MetaItem::SetRouteList(SmartArray<Route>* routes)
{
    Set(kRouteList, routes);
}

void MetaItem::SetRoute(Route* route)
{
    Set(kRoute, route);
}

void MetaItem::SetTrackList(SmartArray<Track>* tracks)
{
    Set(kTrackList, tracks);
}

void MetaItem::SetTrack(Track* track)
{
    Set(kTrack, track);
}

// The track is kept because a segment is named after it and GetContainer searches it for the
// segment.
void MetaItem::SetTrackSegment(TrkSeg* segment, Track* track)
{
    Set(kTrackSegment, segment, track);
}

void MetaItem::SetPoint(Waypoint* point)
{
    Set(kPoint, point);
}

ProjectData* MetaItem::GetProject() const
{
    return m_kind == kProject ? static_cast<ProjectData*>(m_object) : nullptr;
}

Wpts* MetaItem::GetWaypointList() const
{
    return m_kind == kWaypointList ? static_cast<Wpts*>(m_object) : nullptr;
}

SmartArray<Route>* MetaItem::GetRouteList() const
{
    return m_kind == kRouteList ? static_cast<SmartArray<Route>*>(m_object) : nullptr;
}

Route* MetaItem::GetRoute() const
{
    return m_kind == kRoute ? static_cast<Route*>(m_object) : nullptr;
}

SmartArray<Track>* MetaItem::GetTrackList() const
{
    return m_kind == kTrackList ? static_cast<SmartArray<Track>*>(m_object) : nullptr;
}

Track* MetaItem::GetTrack() const
{
    return m_kind == kTrack ? static_cast<Track*>(m_object) : nullptr;
}

TrkSeg* MetaItem::GetTrackSegment() const
{
    return m_kind == kTrackSegment ? static_cast<TrkSeg*>(m_object) : nullptr;
}

Waypoint* MetaItem::GetPoint() const
{
    return m_kind == kPoint ? static_cast<Waypoint*>(m_object) : nullptr;
}

// Treats the three kinds that hold points directly as one base type. It goes through the typed
// getters because a void pointer must be cast back to the exact stored type before it is converted
// to the base.
Wpts* MetaItem::GetPointList() const
{
    switch (m_kind) {
    case kWaypointList:
        return GetWaypointList();
    case kRoute:
        return GetRoute();
    case kTrackSegment:
        return GetTrackSegment();
    default:
        return nullptr;
    }
}

// Two items are equal when they refer to the same object, whatever its contents. Segments must
// agree on their track as well.
bool MetaItem::operator==(const MetaItem& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Items of the same kind outside the valid range are equal without a look at their pointers.
    if (this == &other || !IsValidKind(m_kind))
        return true;
    if (m_kind == kTrackSegment && m_parent != other.m_parent)
        return false;
    return m_object == other.m_object;
}

// Orders by kind, then for segments by track, then by object, using the same fields as operator==
// so that the two agree. The order follows addresses, not positions in the project.
bool MetaItem::operator<(const MetaItem& other) const
{
    if (m_kind != other.m_kind)
        return m_kind < other.m_kind;
    if (!IsValidKind(m_kind))
        return false;
    if (m_kind == kTrackSegment && m_parent != other.m_parent)
        return PointerLess(m_parent, other.m_parent);
    return PointerLess(m_object, other.m_object);
}

// Counts direct children, the indexes SetChild accepts. A project or a point yields 0, as does an
// item without an object.
unsigned MetaItem::GetCount() const
{
    if (!m_object)
        return 0;
    switch (m_kind) {
    case kWaypointList:
    case kRoute:
    case kTrackSegment:
        return GetPointList()->m_points.GetCount();
    case kRouteList:
        return GetRouteList()->GetCount();
    case kTrackList:
        return GetTrackList()->GetCount();
    case kTrack:
        return GetTrack()->m_segments.GetCount();
    default:
        return 0;
    }
}

// Makes this item the child at `index`, or empty if there is none. The container is read before
// this item is written, so an item may be replaced by its own child.
void MetaItem::SetChild(const MetaItem& container, int index)
{
    // GetCount is 0 for a null object, so the dereferences below are reached only with a real
    // container.
    if (index < 0 || static_cast<unsigned>(index) >= container.GetCount()) {
        Clear();
        return;
    }
    const auto i = static_cast<size_t>(index);
    switch (container.m_kind) {
    case kRouteList:
        SetRoute(container.GetRouteList()->GetAt(i));
        break;
    case kTrackList:
        SetTrack(container.GetTrackList()->GetAt(i));
        break;
    case kTrack: {
        Track* track = container.GetTrack();
        SetTrackSegment(track->m_segments.GetAt(i), track);
        break;
    }
    case kWaypointList:
    case kRoute:
    case kTrackSegment:
        SetPoint(container.GetPointList()->m_points.GetAt(i));
        break;
    default:
        Clear();
        break;
    }
}

// Reverse of SetChild: for a found route, track, segment or waypoint, the container and index lead
// back to an equal item. On failure both outputs keep their values.
bool MetaItem::GetContainer(ProjectData& project, MetaItem& container, int& index) const
{
    switch (m_kind) {
    case kWaypointList:
    case kRouteList:
    case kTrackList:
        container.SetProject(&project);
        // The lists are members of the project, not elements of an array, so they have no index.
        index = -1;
        return true;
    case kRoute: {
        int found = IndexOf(project.m_routes, GetRoute());
        if (found < 0)
            return false;
        container.SetRouteList(&project.m_routes);
        index = found;
        return true;
    }
    case kTrack: {
        int found = IndexOf(project.m_tracks, GetTrack());
        if (found < 0)
            return false;
        container.SetTrackList(&project.m_tracks);
        index = found;
        return true;
    }
    case kTrackSegment: {
        // The segment is looked up in its own track; whether that track belongs to `project` is
        // not checked here.
        if (!m_parent)
            return false;
        int found = IndexOf(m_parent->m_segments, GetTrackSegment());
        if (found < 0)
            return false;
        container.SetTrack(m_parent);
        index = found;
        return true;
    }
    case kPoint: {
        // Only the project's waypoint list is searched, so a point of a route or track segment is
        // not found.
        int found = IndexOf(project.m_waypoints.m_points, GetPoint());
        if (found < 0)
            return false;
        container.SetWaypointList(&project.m_waypoints);
        index = found;
        return true;
    }
    default:
        return false;
    }
}

namespace {

unsigned CountRoutePoints(const SmartArray<Route>& routes)
{
    unsigned count = 0;
    for (unsigned i = 0; i < routes.GetCount(); ++i)
        count += routes.GetAt(i)->m_points.GetCount();
    return count;
}

unsigned CountTrackPoints(const SmartArray<Track>& tracks)
{
    unsigned count = 0;
    for (unsigned i = 0; i < tracks.GetCount(); ++i)
        count += tracks.GetAt(i)->CountPoints();
    return count;
}

} // namespace

// Counts points on all levels below, where GetCount takes only the next one: a list of two routes
// with 10 and 5 points gives 15 here and 2 there.
unsigned MetaItem::CountPoints() const
{
    if (!m_object)
        return 0;
    switch (m_kind) {
    case kProject: {
        const ProjectData* project = GetProject();
        return project->m_waypoints.m_points.GetCount() + CountRoutePoints(project->m_routes) +
               CountTrackPoints(project->m_tracks);
    }
    case kRouteList:
        return CountRoutePoints(*GetRouteList());
    case kTrackList:
        return CountTrackPoints(*GetTrackList());
    case kTrack:
        return GetTrack()->CountPoints();
    case kPoint:
        return 1;
    case kWaypointList:
    case kRoute:
    case kTrackSegment:
        return GetCount();
    default:
        return 0;
    }
}

// Succeeds for each valid kind, with an empty name if the object is null, so a true result does
// not mean there is text to show.
bool MetaItem::GetName(std::wstring& name) const
{
    if (!IsValidKind(m_kind))
        return false;
    switch (m_kind) {
    case kProject:
        name = m_object ? GetProject()->m_name : std::wstring();
        return true;
    case kPoint:
        name = m_object ? GetPoint()->Name() : std::wstring();
        return true;
    case kRoute:
        name = m_object ? GetRoute()->m_name : std::wstring();
        return true;
    case kTrack:
        name = m_object ? GetTrack()->m_name : std::wstring();
        return true;
    case kTrackSegment:
        // A segment takes its track's name: in a track called Lake it becomes "Lake(Segment)".
        name = m_parent ? m_parent->m_name : std::wstring();
        name += L"(Segment)";
        return true;
    default: // the three lists
        name.clear();
        return true;
    }
}

// Unlike GetName this fails on a null object. Where it returns false, `comment` keeps its old
// content.
bool MetaItem::GetComment(std::wstring& comment) const
{
    if (!m_object)
        return false;
    switch (m_kind) {
    case kRoute:
        comment = GetRoute()->m_comment;
        return true;
    case kTrack:
        comment = GetTrack()->m_comment;
        return true;
    case kPoint:
        comment = GetPoint()->Comment();
        return true;
    default:
        return false;
    }
}

// Mostly a test of kinds, not of membership: a route counts as a child of any route list. Points
// are not children of routes or segments here, although SetChild produces them from both.
bool MetaItem::IsChildOf(const MetaItem& container) const
{
    switch (container.m_kind) {
    case kProject:
        return m_kind != kNone && m_kind != kProject && IsValidKind(m_kind);
    case kWaypointList:
        return m_kind == kPoint;
    case kRouteList:
        return m_kind == kRoute;
    case kTrackList:
        // A segment lies two levels below the track list but is accepted as well.
        return m_kind == kTrack || m_kind == kTrackSegment;
    case kTrack:
        // The one case that compares objects: the segment must name this very track as its parent.
        return m_kind == kTrackSegment && m_parent == container.m_object;
    default:
        return false;
    }
}

// For other kinds GetPoint returns null, so the result is false and `path` is not touched.
bool MetaItem::GetPhotoPath(std::wstring& path) const
{
    const Waypoint* point = GetPoint();
    return point && point->GetPhotoPath(&path);
}
