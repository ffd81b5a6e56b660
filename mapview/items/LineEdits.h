// The project edits that route and track items make alike — erase, split at a segment,
// link two ends, branch one line onto another — written once over the kind of line. Each
// edit is one call of IDocCtrl, after which the line it made is selected.
#pragma once

#include <memory>

#include "core/services/IDocCtrl.h"
#include "mapview/items/CMapItem.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"

// The point a split makes at `foot` (longitude, latitude) on the leg from `start` to
// `end`: it carries what a device would have recorded there, so that neither half loses
// its profile or its moving time at the cut.
Waypoint SplitPointAt(const Waypoint& start, const Waypoint& end, const double foot[2]);

// What differs between the kinds of line: where the project keeps them, how a copy
// without points starts, how points are appended.
template <class Line> struct LineTraits;

template <> struct LineTraits<Route> {
    static SmartArray<Route>& All(ProjectData& project) { return project.m_routes; }
    static Route* Of(const MetaItem& item) { return item.GetRoute(); }
    static void Set(MetaItem& item, Route* route) { item.SetRoute(route); }
    static void SetList(MetaItem& item, SmartArray<Route>* routes) { item.SetRouteList(routes); }
    static bool IsEmpty(const Route& route) { return route.m_points.IsEmpty(); }
    static std::unique_ptr<Route> EmptyCopy(const Route& source, const wchar_t* suffix)
    {
        auto route = std::make_unique<Route>();
        route->m_name = source.m_name + suffix;
        route->m_comment = source.m_comment;
        route->m_color = source.m_color;
        return route;
    }
    // The start of two lines joined, named after the head.
    static std::unique_ptr<Route> Joined(const Route& head) { return EmptyCopy(head, L""); }
    static void Append(Route& target, const Route& source)
    {
        for (unsigned i = 0; i < source.m_points.GetCount(); ++i)
            target.m_points.Add(std::make_unique<Waypoint>(*source.m_points.GetAt(i)));
    }
};

template <> struct LineTraits<Track> {
    static SmartArray<Track>& All(ProjectData& project) { return project.m_tracks; }
    static Track* Of(const MetaItem& item) { return item.GetTrack(); }
    static void Set(MetaItem& item, Track* track) { item.SetTrack(track); }
    static void SetList(MetaItem& item, SmartArray<Track>* tracks) { item.SetTrackList(tracks); }
    static bool IsEmpty(const Track& track) { return track.CountPoints() == 0; }
    static std::unique_ptr<Track> EmptyCopy(const Track& source, const wchar_t* suffix)
    {
        auto track = std::make_unique<Track>();
        track->m_name = source.m_name + suffix;
        track->m_comment = source.m_comment;
        track->m_color = source.m_color;
        track->m_lineType = source.m_lineType;
        return track;
    }
    static std::unique_ptr<Track> Joined(const Track& head)
    {
        std::unique_ptr<Track> joined = EmptyCopy(head, L"");
        joined->m_visible = head.m_visible;
        return joined;
    }
    static void Append(Track& target, const Track& source)
    {
        for (unsigned s = 0; s < source.m_segments.GetCount(); ++s)
            target.m_segments.Add(std::make_unique<TrkSeg>(*source.m_segments.GetAt(s)));
    }
};

// The line's index in the project; -1 when it is not there.
template <class Line> int FindLine(ProjectData& project, const Line* line)
{
    const SmartArray<Line>& all = LineTraits<Line>::All(project);
    for (unsigned i = 0; i < all.GetCount(); ++i) {
        if (all.GetAt(i) == line)
            return static_cast<int>(i);
    }
    return -1;
}

template <class Line> MetaItem LineListOf(ProjectData& project)
{
    MetaItem list;
    LineTraits<Line>::SetList(list, &LineTraits<Line>::All(project));
    return list;
}

// Selects the line at `index` when the project has one there.
template <class Line> void SelectLineAt(IDocCtrl& doc, ProjectData& project, int index)
{
    const SmartArray<Line>& all = LineTraits<Line>::All(project);
    if (index < 0 || static_cast<unsigned>(index) >= all.GetCount())
        return;
    MetaItem item;
    LineTraits<Line>::Set(item, all.GetAt(static_cast<size_t>(index)));
    doc.SelectItem(item, nullptr);
}

template <class Line> bool EraseLine(IDocCtrl* doc, const Line* line)
{
    const int index = doc ? FindLine(doc->GetProject(), line) : -1;
    if (index < 0)
        return false;
    return doc->DeleteItems(LineListOf<Line>(doc->GetProject()), IndexSet(index), false);
}

// Replaces the line by the halves `split(a, b)` fills, named with "_1" and "_2".
template <class Line, class SplitFn> bool SplitLine(IDocCtrl& doc, const Line& line, SplitFn split)
{
    ProjectData& project = doc.GetProject();
    const int index = FindLine(project, &line);
    if (index < 0)
        return false;
    std::unique_ptr<Line> a = LineTraits<Line>::EmptyCopy(line, L"_1");
    std::unique_ptr<Line> b = LineTraits<Line>::EmptyCopy(line, L"_2");
    split(*a, *b);
    SmartArray<Line> parts;
    parts.Add(std::move(a));
    parts.Add(std::move(b));
    MetaItem source;
    LineTraits<Line>::SetList(source, &parts);
    if (doc.SplitItem(LineListOf<Line>(project), index, source))
        SelectLineAt<Line>(doc, project, index);
    return true;
}

// Joins `mine` and the line of `other` into one, `other`'s end `otherEnd` meeting mine.
template <class Line> bool LinkLines(IDocCtrl* doc, Line* mine, CMapItem* other, Waypoint* otherEnd)
{
    if (!doc || !other)
        return false;
    Line* grabbed = LineTraits<Line>::Of(other->GetMetaItem());
    if (!grabbed)
        return false;
    ProjectData& project = doc->GetProject();
    const int own = FindLine(project, mine);
    const int theirs = FindLine(project, grabbed);
    if (own < 0 || theirs < 0)
        return true;
    const bool grabbedStart = otherEnd == other->GetFirstPoint();
    const Line& head = grabbedStart ? *mine : *grabbed;
    const Line& tail = grabbedStart ? *grabbed : *mine;
    std::unique_ptr<Line> joined = LineTraits<Line>::Joined(head);
    LineTraits<Line>::Append(*joined, head);
    LineTraits<Line>::Append(*joined, tail);
    SmartArray<Line> list;
    list.Add(std::move(joined));
    MetaItem source;
    LineTraits<Line>::SetList(source, &list);
    IndexSet both(own);
    both.Insert(theirs);
    if (doc->LinkItems(LineListOf<Line>(project), both, source))
        SelectLineAt<Line>(*doc, project, both.First());
    return true;
}

// Cuts `mine` where `split(a, b)` halves it and joins `grabbed` (the line of `other`) to
// the half its end `otherEnd` meets; the other half stays a line of its own.
template <class Line, class SplitFn>
bool BranchLine(IDocCtrl& doc, const Line& mine, const Line& grabbed, CMapItem& other, Waypoint* otherEnd,
                SplitFn split)
{
    ProjectData& project = doc.GetProject();
    std::unique_ptr<Line> a = LineTraits<Line>::EmptyCopy(mine, L"");
    std::unique_ptr<Line> b = LineTraits<Line>::EmptyCopy(mine, L"");
    split(*a, *b);
    std::unique_ptr<Line> joined = LineTraits<Line>::EmptyCopy(mine, L"");
    std::unique_ptr<Line> rest;
    if (otherEnd == other.GetFirstPoint()) {
        LineTraits<Line>::Append(*joined, *a);
        LineTraits<Line>::Append(*joined, grabbed);
        rest = std::move(b);
    } else {
        LineTraits<Line>::Append(*joined, grabbed);
        LineTraits<Line>::Append(*joined, *b);
        rest = std::move(a);
    }
    joined->m_name = grabbed.m_name;
    const int own = FindLine(project, &mine);
    const int theirs = FindLine(project, &grabbed);
    if (own < 0 || theirs < 0)
        return false;
    SmartArray<Line> list;
    if (own < theirs) {
        list.Add(std::move(rest));
        list.Add(std::move(joined));
    } else {
        list.Add(std::move(joined));
        list.Add(std::move(rest));
    }
    MetaItem source;
    LineTraits<Line>::SetList(source, &list);
    IndexSet targets(own);
    targets.Insert(theirs);
    const bool done = doc.BranchItems(LineListOf<Line>(project), targets, source, IndexSet(0, 2));
    if (done)
        SelectLineAt<Line>(doc, project, theirs);
    return done;
}
