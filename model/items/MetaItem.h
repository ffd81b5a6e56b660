// The path of one thing in the project: the project itself, one of its three lists, a
// route, a track, a segment of a track, or one point. It names the object without owning
// it; sets and maps of items are ordered by operator<.
#pragma once

#include <string>

#include "model/items/SmartArray.h"

class ProjectData;
class Route;
class Track;
class TrkSeg;
class Wpts;
struct Waypoint;

class MetaItem {
public:
    enum Kind : int {
        kNone = 0,
        kProject = 1,
        kWaypointList = 2,
        kRouteList = 3,
        kRoute = 4,
        kTrackList = 5,
        kTrack = 6,
        kTrackSegment = 7,
        kPoint = 8,
    };

    MetaItem() = default;
    MetaItem(const MetaItem&) = default;
    MetaItem& operator=(const MetaItem&) = default;
    virtual ~MetaItem() = default;

    void Clear();
    void SetProject(ProjectData* project);
    void SetWaypointList(Wpts* waypoints);
    void SetRouteList(SmartArray<Route>* routes);
    void SetRoute(Route* route);
    void SetTrackList(SmartArray<Track>* tracks);
    void SetTrack(Track* track);
    // A segment together with the track that holds it.
    void SetTrackSegment(TrkSeg* segment, Track* track);
    void SetPoint(Waypoint* point);

    int GetKind() const { return m_kind; }
    void* GetObject() const { return m_object; }
    Track* GetParent() const { return m_parent; }

    // The object as its type; null when the item is of another kind.
    ProjectData* GetProject() const;
    Wpts* GetWaypointList() const;
    SmartArray<Route>* GetRouteList() const;
    Route* GetRoute() const;
    SmartArray<Track>* GetTrackList() const;
    Track* GetTrack() const;
    TrkSeg* GetTrackSegment() const;
    Waypoint* GetPoint() const;
    // The point list of a waypoint list, route or segment; null for the other kinds.
    Wpts* GetPointList() const;

    // Different kinds are unequal; items of no valid kind are all equal; a segment compares
    // segment and track, the others their object.
    bool operator==(const MetaItem& other) const;
    // By kind, then by the object's address (a segment by its track's first); an item of
    // no valid kind is never less.
    bool operator<(const MetaItem& other) const;

    // Direct children: points of a point list, segments of a track, routes or tracks of
    // the lists; 0 for the project, a point and none.
    unsigned GetCount() const;
    // Makes this the child at `index` of the container; kind none for an index out of
    // range or a container without children.
    void SetChild(const MetaItem& container, int index);
    // The container of this item within the project and the item's index there (-1 for a
    // list, whose container is the project). A point is searched among the waypoints only.
    // False for none, the project, or an object the project does not hold.
    bool GetContainer(ProjectData& project, MetaItem& container, int& index) const;
    // Points under the item, all lists of a project together.
    unsigned CountPoints() const;
    // The name shown for the item: a segment's is its track's name followed by "(Segment)";
    // the three lists have an empty name. False (text untouched) for none.
    bool GetName(std::wstring& name) const;
    // The comment of a route, track or point; false for the other kinds.
    bool GetComment(std::wstring& comment) const;
    // Decided by the kinds alone, except that a segment is a child of its own track only.
    bool IsChildOf(const MetaItem& container) const;
    // The photo named in a point's comment; false for other kinds.
    bool GetPhotoPath(std::wstring& path) const;

    // Appends the item's points to `out` with points added wherever a step is longer than
    // `maxStep` metres (see Wpts::Densify); a track joins its segments. Other kinds append
    // nothing. Returns the count appended.
    unsigned Densify(SmartArray<Waypoint>& out, double maxStep, int method) const;
    // Appends copies of the item's points to `target` (a track's segments one after the
    // other, the gaps between them filled too), with points inserted wherever two
    // neighbours are more than `spacing` metres apart, equally spaced, position only. A
    // spacing that is not finite and above 0 inserts none. Returns the count appended.
    unsigned Resample(Wpts& target, double spacing, int method) const;

private:
    void Set(int kind, void* object, Track* parent = nullptr);

    int m_kind = kNone;
    void* m_object = nullptr;
    Track* m_parent = nullptr; // only for segments
};
