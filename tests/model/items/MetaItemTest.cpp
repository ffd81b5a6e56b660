/*
 * Exercises MetaItem, a handle that names one item of a project by kind and pointer, together with
 * two iterators over the points beneath such items and MetaItemCopy, which owns a deep copy. Most
 * tests build the same Project and take handles into it, so its 8 points (2 waypoints, 3 in a
 * route, 3 in a track of two segments) recur in the expected tables. The handles do not own what
 * they point to, so the Project has to outlive them. Both iterators are checked through
 * ExpectWalk, which compares their whole state after each Next().
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/MetaItemIterator.h"
#include "model/items/MetaItemSetIterator.h"
#include "model/items/ProjectData.h"

namespace {

// Elevation and time stay unset on these points, which the test of AllPointsHaveElevation starts
// from.
void AddPoints(Wpts& list, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        auto p = std::make_unique<Waypoint>();
        p->SetName(name);
        list.m_points.Add(std::move(p));
    }
}

// Waypoints W1 W2; route "Tour" R1..R3 and empty route "Leer"; track "Alps" with segments
// T1 T2 | T3, and an empty track.
struct Project {
    ProjectData data;
    // Shortcuts into data, whose lists own the objects; a copied Project would still point into
    // the first one. The empty second track has no shortcut and is reached as m_tracks.GetAt(1).
    Route* route;
    Route* emptyRoute;
    Track* track;

    Project()
    {
        data.m_name = L"Plan";
        AddPoints(data.m_waypoints, {L"W1", L"W2"});
        // Add takes over the object and returns a plain pointer to it.
        route = data.m_routes.Add(std::make_unique<Route>());
        route->m_name = L"Tour";
        route->m_comment = L"by bike";
        AddPoints(*route, {L"R1", L"R2", L"R3"});
        emptyRoute = data.m_routes.Add(std::make_unique<Route>());
        emptyRoute->m_name = L"Leer";
        track = data.m_tracks.Add(std::make_unique<Track>());
        track->m_name = L"Alps";
        AddPoints(*track->m_segments.Add(std::make_unique<TrkSeg>()), {L"T1", L"T2"});
        AddPoints(*track->m_segments.Add(std::make_unique<TrkSeg>()), {L"T3"});
        data.m_tracks.Add(std::make_unique<Track>());
    }

    TrkSeg* Segment(unsigned i) const { return track->m_segments.GetAt(i); }
    // Gives one fixed example of each kind: the first route, the first track and its first
    // segment, but the second waypoint, W2. kNone and unknown kinds give an empty item.
    MetaItem Item(int kind) const
    {
        MetaItem item;
        // The setters want non-const pointers, while data is const inside this method. Writing
        // through such a handle is allowed only as long as the Project itself is not declared
        // const.
        auto* self = const_cast<Project*>(this);
        switch (kind) {
        case MetaItem::kProject:
            item.SetProject(&self->data);
            break;
        case MetaItem::kWaypointList:
            item.SetWaypointList(&self->data.m_waypoints);
            break;
        case MetaItem::kRouteList:
            item.SetRouteList(&self->data.m_routes);
            break;
        case MetaItem::kRoute:
            item.SetRoute(route);
            break;
        case MetaItem::kTrackList:
            item.SetTrackList(&self->data.m_tracks);
            break;
        case MetaItem::kTrack:
            item.SetTrack(track);
            break;
        case MetaItem::kTrackSegment:
            item.SetTrackSegment(Segment(0), track);
            break;
        case MetaItem::kPoint:
            item.SetPoint(data.m_waypoints.m_points.GetAt(1));
            break;
        default:
            break;
        }
        return item;
    }
};

// The state expected after one Next(): the point's number in the whole walk, in its item and in
// its list, whether it ends its container, and the container's kind. For T3 in the project walk
// that is 7, 2, 2, true and a segment. The item and list numbers agree in every table of these
// tests.
struct Step {
    const wchar_t* name;
    unsigned point, item, inList;
    bool last;
    int container;
};

// Walks the iterator to its end, checking each step against the table.
void ExpectWalk(IMetaIterator& it, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << testing::PrintToString(std::wstring(step.name)));
        // Leaves the helper when the walk is too short or has no point, since the checks below use
        // the point.
        ASSERT_TRUE(it.Next());
        ASSERT_NE(it.GetCurrentPoint(), nullptr);
        EXPECT_EQ(it.GetCurrentPoint()->Name(), step.name);
        EXPECT_EQ(it.GetCurrent().GetKind(), MetaItem::kPoint);
        EXPECT_EQ(it.GetCurrent().GetPoint(), it.GetCurrentPoint());
        EXPECT_EQ(it.GetPointNumber(), step.point);
        EXPECT_EQ(it.GetItemNumber(), step.item);
        EXPECT_EQ(it.GetNumberInList(), step.inList);
        EXPECT_EQ(it.IsLastInContainer(), step.last);
        EXPECT_EQ(it.GetContainer().GetKind(), step.container);
    }
    // Asked twice, because a finished walk must stay finished and not begin again.
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Next());
}

} // namespace

TEST(MetaItemIterator, WalksProjectInOrderWithItsNumbers)
{
    Project p;
    MetaItemIterator it(p.Item(MetaItem::kProject));
    // Number 0 alone does not mean that there is a point: W1 has it too. The null pointer tells
    // the two states apart.
    EXPECT_EQ(it.GetPointNumber(), 0u);
    EXPECT_EQ(it.GetCurrentPoint(), nullptr);
    using K = MetaItem::Kind;
    // Item numbers begin again at 0 for the route and for the track, but run on from T2 to T3
    // across the edge of the segments. The last flag goes by segment, so T2 and T3 both carry it.
    // The empty route and the empty track add no step.
    ExpectWalk(it, {
                       // name   walk item list last   container
                       {L"W1", 0, 0, 0, false, K::kWaypointList},
                       {L"W2", 1, 1, 1, true, K::kWaypointList},
                       {L"R1", 2, 0, 0, false, K::kRoute},
                       {L"R2", 3, 1, 1, false, K::kRoute},
                       {L"R3", 4, 2, 2, true, K::kRoute},
                       {L"T1", 5, 0, 0, false, K::kTrackSegment},
                       {L"T2", 6, 1, 1, true, K::kTrackSegment},
                       {L"T3", 7, 2, 2, true, K::kTrackSegment},
                   });
    // The last container stays until the walk is over.
    EXPECT_EQ(it.GetContainer().GetKind(), MetaItem::kNone);
    EXPECT_FALSE(it.IsLastInContainer());

    // Reset also restarts the walk number: T1 is 0 now and was 5 in the project walk.
    it.Reset(p.Item(MetaItem::kTrack));
    ExpectWalk(it, {{L"T1", 0, 0, 0, false, K::kTrackSegment},
                    {L"T2", 1, 1, 1, true, K::kTrackSegment},
                    {L"T3", 2, 2, 2, true, K::kTrackSegment}});
}

TEST(MetaItemIterator, RootPointAndEmptyRoots)
{
    Project p;
    MetaItemIterator it(p.Item(MetaItem::kPoint));
    // A point as root is a walk of one step. It has no container and therefore is not the last in
    // one.
    ExpectWalk(it, {{L"W2", 0, 0, 0, false, MetaItem::kNone}});

    ProjectData empty;
    // The fifth root stays as constructed, with kind kNone; the fourth has a kind but a null
    // pointer.
    MetaItem roots[5];
    roots[0].SetProject(&empty);
    roots[1].SetRoute(p.emptyRoute);
    roots[2].SetTrack(p.data.m_tracks.GetAt(1));
    roots[3].SetProject(nullptr);
    for (const MetaItem& root : roots) {
        it.Reset(root);
        EXPECT_FALSE(it.Next());
    }
}

TEST(MetaItemIterator, AllPointsHaveElevationAndTime)
{
    Project p;
    MetaItem route = p.Item(MetaItem::kRoute);
    EXPECT_FALSE(AllPointsHaveElevation(route));
    for (unsigned i = 0; i < p.route->m_points.GetCount(); ++i) {
        // An elevation of 0 is a value like any other, whereas a time of 0 counts as none, as the
        // last point shows below.
        p.route->m_points.GetAt(i)->m_ele = 0;
        p.route->m_points.GetAt(i)->m_time = 1000 + i;
    }
    EXPECT_TRUE(AllPointsHaveElevation(route));
    EXPECT_TRUE(AllPointsHaveTime(route));
    p.route->m_points.GetAt(2)->m_time = 0;
    EXPECT_FALSE(AllPointsHaveTime(route));
    MetaItem empty;
    empty.SetRoute(p.emptyRoute);
    // True for want of a counterexample: with no points, none lacks a value.
    EXPECT_TRUE(AllPointsHaveElevation(empty));
    EXPECT_TRUE(AllPointsHaveTime(empty));
}

TEST(MetaItemSetIterator, WalksChosenChildrenInListOrder)
{
    Project p;
    ItemSelectionList selection(5);
    selection[0].m_container = p.Item(MetaItem::kTrackSegment); // T1 T2
    // IndexSet(0, 2) takes in both points, 0 and 1.
    selection[0].m_indexes = IndexSet(0, 2);
    selection[1].m_container = p.Item(MetaItem::kProject); // passed over
    selection[1].m_indexes = IndexSet(0);
    selection[2].m_container = p.Item(MetaItem::kRouteList); // the route, not the empty one
    selection[2].m_indexes = IndexSet(0, 2);
    selection[3].m_container = p.Item(MetaItem::kWaypointList); // index 7 does not exist
    selection[3].m_indexes.Insert(1);
    selection[3].m_indexes.Insert(7);
    selection[4].m_container = p.Item(MetaItem::kTrackList); // empty set: passed over
    MetaItemSetIterator it(selection);
    selection.clear(); // the iterator keeps its own copy
    using K = MetaItem::Kind;
    // Entries are taken in the order of the selection, so the track's points come before the
    // route's, unlike in a project walk. Only the walk number counts up; the item and list numbers
    // stay 0. W2 is not marked as last although no point follows, as index 7 still stands after it
    // in the set.
    ExpectWalk(it, {{L"T1", 0, 0, 0, false, K::kTrackSegment},
                    {L"T2", 1, 0, 0, true, K::kTrackSegment},
                    {L"R1", 2, 0, 0, false, K::kRoute},
                    {L"R2", 3, 0, 0, false, K::kRoute},
                    {L"R3", 4, 0, 0, true, K::kRoute},
                    {L"W2", 5, 0, 0, false, K::kWaypointList}});
}

TEST(MetaItemSetIterator, ExamplesOfSingleEntries)
{
    Project p;
    auto second = p.data.m_routes.Add(std::make_unique<Route>());
    AddPoints(*second, {L"S1", L"S2"});
    // Index 2 is the route just added, behind "Tour" and the empty one.
    MetaItemSetIterator routes({ItemSelection{p.Item(MetaItem::kRouteList), IndexSet(2)}});
    ExpectWalk(routes, {{L"S1", 0, 0, 0, false, MetaItem::kRoute}, {L"S2", 1, 0, 0, true, MetaItem::kRoute}});

    // The segment now holds T1 T2 T2b. Choosing 0 and 2 leaves out T2, and the last flag falls on
    // T2b.
    AddPoints(*p.Segment(0), {L"T2b"});
    ItemSelection segment{p.Item(MetaItem::kTrackSegment), IndexSet(0)};
    segment.m_indexes.Insert(2);
    MetaItemSetIterator points({segment});
    ExpectWalk(points, {{L"T1", 0, 0, 0, false, MetaItem::kTrackSegment},
                        {L"T2b", 1, 0, 0, true, MetaItem::kTrackSegment}});

    MetaItemSetIterator tracks({ItemSelection{p.Item(MetaItem::kTrackList), IndexSet(0, 2)}});
    // Choosing a track walks its segments one by one, so the flag appears twice, at T2b and at T3.
    // The empty second track is chosen too but yields nothing.
    ExpectWalk(tracks, {{L"T1", 0, 0, 0, false, MetaItem::kTrackSegment},
                        {L"T2", 1, 0, 0, false, MetaItem::kTrackSegment},
                        {L"T2b", 2, 0, 0, true, MetaItem::kTrackSegment},
                        {L"T3", 3, 0, 0, true, MetaItem::kTrackSegment}});
}

TEST(MetaItem, EqualityAndOrder)
{
    Project p;
    Track other;
    MetaItem a, b;
    a.SetPoint(p.data.m_waypoints.m_points.GetAt(0));
    b.SetProject(&p.data);
    EXPECT_FALSE(a == b);
    // Clearing has to remove all trace of the former kind, as the two items held different ones.
    a.Clear();
    b.Clear();
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b || b < a);

    a.SetTrackSegment(p.Segment(0), p.track);
    // The same segment under another track is a different item: the parent takes part in both
    // equality and order.
    b.SetTrackSegment(p.Segment(0), &other);
    EXPECT_FALSE(a == b);
    // Exactly one of the two directions must hold for unequal items; which one is left open.
    EXPECT_NE(a < b, b < a);
    b.SetTrackSegment(p.Segment(0), p.track);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b || b < a);
    b.SetTrackSegment(p.Segment(1), p.track);
    EXPECT_FALSE(a == b);

    // Kind first; a set keeps one entry per item.
    std::set<MetaItem> set;
    // Inserted from the highest kind down and twice each, so that ascending order without repeats
    // can only come from the comparison. The 9 entries are the eight real kinds and kNone.
    for (int kind = MetaItem::kPoint; kind >= MetaItem::kNone; --kind) {
        set.insert(p.Item(kind));
        set.insert(p.Item(kind));
    }
    ASSERT_EQ(set.size(), 9u);
    int kind = MetaItem::kNone;
    for (const MetaItem& item : set)
        EXPECT_EQ(item.GetKind(), kind++);
}

TEST(MetaItem, CountsAndChildren)
{
    Project p;
    // The count covers direct children, the points those at any depth: the track has 2 segments
    // but 3 points. A project reports no children in spite of its 8 points, and a point counts
    // itself as one.
    struct Row {
        int kind;
        unsigned count, points;
    } rows[] = {
        {MetaItem::kNone, 0, 0},      {MetaItem::kProject, 0, 8},      {MetaItem::kWaypointList, 2, 2},
        {MetaItem::kRouteList, 2, 3}, {MetaItem::kRoute, 3, 3},        {MetaItem::kTrackList, 2, 3},
        {MetaItem::kTrack, 2, 3},     {MetaItem::kTrackSegment, 2, 2}, {MetaItem::kPoint, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(p.Item(row.kind).GetCount(), row.count);
        EXPECT_EQ(p.Item(row.kind).CountPoints(), row.points);
    }

    MetaItem child;
    // A segment taken from a track this way remembers the track as its parent.
    child.SetChild(p.Item(MetaItem::kTrack), 1);
    EXPECT_EQ(child.GetKind(), MetaItem::kTrackSegment);
    EXPECT_EQ(child.GetTrackSegment(), p.Segment(1));
    EXPECT_EQ(child.GetParent(), p.track);
    child.SetChild(p.Item(MetaItem::kRouteList), 1);
    EXPECT_EQ(child.GetRoute(), p.emptyRoute);
    child.SetChild(p.Item(MetaItem::kRoute), 2);
    EXPECT_EQ(child.GetPoint()->Name(), L"R3");
    for (int index : {3, -1}) {
        child.SetChild(p.Item(MetaItem::kRoute), index); // the count, and below 0
        EXPECT_EQ(child.GetKind(), MetaItem::kNone);
    }
    // Matches the project's count of 0: its lists cannot be reached by index.
    child.SetChild(p.Item(MetaItem::kProject), 0);
    EXPECT_EQ(child.GetKind(), MetaItem::kNone);

    ItemSelectionList selection{{p.Item(MetaItem::kTrack), IndexSet(0, 2)},
                                {p.Item(MetaItem::kRouteList), IndexSet(1)},
                                {p.Item(MetaItem::kWaypointList), IndexSet(0, 9)}};
    // Both segments give 3 points and the empty route none. Indexes beyond the end add nothing, so
    // the waypoints give 2.
    EXPECT_EQ(CountSelectedPoints(selection), 3u + 0u + 2u);
}

TEST(MetaItem, GetContainer)
{
    Project p;
    ProjectData elsewhere;
    MetaItem container;
    int index = 99;
    for (int kind : {MetaItem::kWaypointList, MetaItem::kRouteList, MetaItem::kTrackList}) {
        // The three lists are fixed parts of the project and not entries in a list, so they have
        // no position and the index becomes -1, replacing the 99.
        ASSERT_TRUE(p.Item(kind).GetContainer(p.data, container, index));
        EXPECT_EQ(container.GetProject(), &p.data);
        EXPECT_EQ(index, -1);
    }
    MetaItem item;
    item.SetRoute(p.emptyRoute);
    // For an entry the index is its position in the container: the empty route is the second in
    // the list, hence 1.
    ASSERT_TRUE(item.GetContainer(p.data, container, index));
    EXPECT_EQ(container.GetRouteList(), &p.data.m_routes);
    EXPECT_EQ(index, 1);
    item.SetTrackSegment(p.Segment(1), p.track);
    ASSERT_TRUE(item.GetContainer(p.data, container, index));
    EXPECT_EQ(container.GetTrack(), p.track);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(p.Item(MetaItem::kPoint).GetContainer(p.data, container, index));
    EXPECT_EQ(container.GetWaypointList(), &p.data.m_waypoints);
    EXPECT_EQ(index, 1);

    item.SetPoint(p.route->m_points.GetAt(0)); // a route point is not searched for
    EXPECT_FALSE(item.GetContainer(p.data, container, index));
    // The search covers only the project passed in, so a track of p is not found elsewhere.
    EXPECT_FALSE(p.Item(MetaItem::kTrack).GetContainer(elsewhere, container, index));
    EXPECT_FALSE(p.Item(MetaItem::kProject).GetContainer(p.data, container, index));
    EXPECT_FALSE(MetaItem().GetContainer(p.data, container, index));
}

TEST(MetaItem, NamesCommentsAndChildOf)
{
    Project p;
    std::wstring text = L"untouched";
    // On failure the caller's string keeps its content.
    EXPECT_FALSE(MetaItem().GetName(text));
    EXPECT_EQ(text, L"untouched");
    // The lists succeed with an empty name, which differs from the failure of an empty item. A
    // segment has no name of its own and borrows its track's, with "(Segment)" added.
    struct Row {
        int kind;
        const wchar_t* name;
    } rows[] = {{MetaItem::kProject, L"Plan"},
                {MetaItem::kWaypointList, L""},
                {MetaItem::kRouteList, L""},
                {MetaItem::kRoute, L"Tour"},
                {MetaItem::kTrackList, L""},
                {MetaItem::kTrack, L"Alps"},
                {MetaItem::kTrackSegment, L"Alps(Segment)"},
                {MetaItem::kPoint, L"W2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Filled beforehand, so that an empty name has to be written and not just left over.
        text = L"x";
        EXPECT_TRUE(p.Item(row.kind).GetName(text));
        EXPECT_EQ(text, row.name);
    }

    // The photo path is the part in angle brackets: GetPhotoPath takes it out, while GetComment
    // returns the text whole.
    p.data.m_waypoints.m_points.GetAt(1)->SetComment(L"summit <peak.jpg>");
    EXPECT_TRUE(p.Item(MetaItem::kRoute).GetComment(text));
    EXPECT_EQ(text, L"by bike");
    EXPECT_TRUE(p.Item(MetaItem::kPoint).GetComment(text));
    EXPECT_EQ(text, L"summit <peak.jpg>");
    EXPECT_FALSE(p.Item(MetaItem::kTrackSegment).GetComment(text));
    EXPECT_TRUE(p.Item(MetaItem::kPoint).GetPhotoPath(text));
    EXPECT_EQ(text, L"peak.jpg");
    EXPECT_FALSE(p.Item(MetaItem::kRoute).GetPhotoPath(text));

    // child kind, container kind, answer
    const int K = MetaItem::kTrackSegment;
    // Being a child also holds across levels, as for a segment in the track list, but an item is
    // not its own child. The point is W2, which is why the route and the segment do not contain
    // it.
    struct ChildRow {
        int child, container;
        bool is;
    } childRows[] = {
        {MetaItem::kPoint, MetaItem::kProject, true},      {MetaItem::kTrackList, MetaItem::kProject, true},
        {MetaItem::kProject, MetaItem::kProject, false},   {MetaItem::kNone, MetaItem::kProject, false},
        {MetaItem::kPoint, MetaItem::kWaypointList, true}, {MetaItem::kPoint, MetaItem::kRoute, false},
        {MetaItem::kRoute, MetaItem::kRouteList, true},    {K, MetaItem::kTrackList, true},
        {MetaItem::kTrack, MetaItem::kTrackList, true},    {K, MetaItem::kTrack, true},
        {MetaItem::kTrack, MetaItem::kTrack, false},       {MetaItem::kPoint, K, false}};
    for (const ChildRow& row : childRows) {
        SCOPED_TRACE(testing::Message() << row.child << " in " << row.container);
        EXPECT_EQ(p.Item(row.child).IsChildOf(p.Item(row.container)), row.is);
    }
    MetaItem foreign;
    Track other;
    // The segment does lie in p.track, but the item names another track as its parent, and that
    // decides the answer.
    foreign.SetTrackSegment(p.Segment(0), &other);
    EXPECT_FALSE(foreign.IsChildOf(p.Item(MetaItem::kTrack)));
}

TEST(MetaItemCopy, CopiesAreDeepAndKeepTheSegmentsTrack)
{
    Project p;
    MetaItemCopy copy(p.Item(MetaItem::kTrackSegment));
    const MetaItem& held = copy.GetItem();
    ASSERT_EQ(held.GetKind(), MetaItem::kTrackSegment);
    // The segment is duplicated, its parent is not: the copy still points to the project's own
    // track, which must live as long as the parent is used.
    EXPECT_NE(held.GetTrackSegment(), p.Segment(0));
    EXPECT_EQ(held.GetParent(), p.track);
    EXPECT_EQ(held.GetTrackSegment()->m_points.GetAt(1)->Name(), L"T2");
    held.GetTrackSegment()->m_points.GetAt(1)->SetName(L"changed");
    EXPECT_EQ(p.Segment(0)->m_points.GetAt(1)->Name(), L"T2");

    // Copying what it holds, and copies of copies.
    copy.CopyFrom(copy.GetItem());
    // The source is the very object being replaced, so it has to be duplicated before it is freed.
    // The changed name shows that its content survived.
    EXPECT_EQ(copy.GetItem().GetTrackSegment()->m_points.GetAt(1)->Name(), L"changed");
    MetaItemCopy second(copy);
    second = copy;
    // Two owners must never hold the same object, or it would be freed twice.
    EXPECT_NE(second.GetItem().GetObject(), copy.GetItem().GetObject());

    for (int kind = MetaItem::kProject; kind <= MetaItem::kPoint; ++kind) {
        SCOPED_TRACE(kind);
        // Each assignment replaces the copy held before, for every kind from the project down to
        // the point.
        copy = p.Item(kind);
        EXPECT_EQ(copy.GetItem().GetKind(), kind);
        EXPECT_NE(copy.GetItem().GetObject(), p.Item(kind).GetObject());
        EXPECT_EQ(copy.GetItem().CountPoints(), p.Item(kind).CountPoints());
    }
    MetaItem null;
    // A null pointer keeps its kind when copied: the result is a route item without an object, not
    // kNone.
    null.SetRoute(nullptr);
    copy.CopyFrom(null);
    EXPECT_EQ(copy.GetItem().GetKind(), MetaItem::kRoute);
    EXPECT_EQ(copy.GetItem().GetObject(), nullptr);
}

TEST(MetaItemCopy, AdoptReleaseAndCreateEmpty)
{
    Project p;
    MetaItemCopy copy;
    MetaItem route;
    // Allocated with plain new because Adopt takes ownership through a handle, and the handle
    // itself frees nothing.
    route.SetRoute(new Route(*p.route));
    copy.Adopt(route);
    EXPECT_EQ(copy.GetItem().GetObject(), route.GetObject());
    // Freeing the held object before taking the new one would leave a dangling pointer in this
    // case.
    copy.Adopt(copy.GetItem()); // the same object again: kept
    EXPECT_EQ(copy.GetItem().GetRoute()->m_points.GetCount(), 3u);

    MetaItem out;
    // From this call until owner adopts it, the route has no owner and would leak if the handle
    // were dropped.
    copy.Release(out);
    EXPECT_EQ(copy.GetItem().GetKind(), MetaItem::kNone);
    EXPECT_EQ(out.GetObject(), route.GetObject());
    MetaItemCopy owner;
    owner.Adopt(out); // frees the route when it goes

    // Only the kind is taken from the argument: the new segment has no points and, unlike a copy,
    // no parent track.
    copy.CreateEmpty(p.Item(MetaItem::kTrackSegment));
    EXPECT_EQ(copy.GetItem().GetKind(), MetaItem::kTrackSegment);
    EXPECT_EQ(copy.GetItem().GetParent(), nullptr);
    EXPECT_EQ(copy.GetItem().GetCount(), 0u);
    copy.CreateEmpty(p.Item(MetaItem::kPoint));
    EXPECT_EQ(copy.GetItem().GetPoint()->Name(), L"");
    copy.CreateEmpty(MetaItem());
    EXPECT_EQ(copy.GetItem().GetKind(), MetaItem::kNone);

    // A move hands over the object itself and leaves kNone behind, so that the route is freed
    // once, by its new owner.
    MetaItemCopy moved(std::move(owner));
    EXPECT_EQ(owner.GetItem().GetKind(), MetaItem::kNone);
    EXPECT_EQ(moved.GetItem().GetRoute()->m_points.GetCount(), 3u);
}
