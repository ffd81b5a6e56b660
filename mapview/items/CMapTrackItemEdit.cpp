// The track item's edits: marks, dragging and inserting points (re-routed in the
// background with Ctrl), erasing, splitting, linking, branching and syncing.
#include <climits>

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/items/CMapTrackItem.h"
#include "model/items/ItemSelection.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"

namespace {

std::unique_ptr<Track> EmptyCopy(const Track& source, const wchar_t* suffix)
{
    auto track = std::make_unique<Track>();
    track->m_name = source.m_name + suffix;
    track->m_comment = source.m_comment;
    track->m_color = source.m_color;
    track->m_lineType = source.m_lineType;
    return track;
}

void AppendSegments(Track& target, const Track& source)
{
    for (unsigned s = 0; s < source.m_segments.GetCount(); ++s)
        target.m_segments.Add(std::make_unique<TrkSeg>(*source.m_segments.GetAt(s)));
}

MetaItem TrackListOf(ProjectData& project)
{
    MetaItem list;
    list.SetTrackList(&project.m_tracks);
    return list;
}

int FindTrack(ProjectData& project, const Track* track)
{
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        if (project.m_tracks.GetAt(i) == track)
            return static_cast<int>(i);
    }
    return -1;
}

MetaItem SegmentOf(Track* track, int segment)
{
    MetaItem item;
    item.SetTrackSegment(track->m_segments.GetAt(static_cast<size_t>(segment)), track);
    return item;
}

// A track holding one segment of the points, and the item of that segment.
struct Replacement {
    Track holder;
    MetaItem segment;
    MetaItem track;

    explicit Replacement(std::vector<Waypoint> points, const std::wstring& name = L"")
    {
        auto seg = std::make_unique<TrkSeg>();
        seg->m_name = name;
        for (Waypoint& w : points)
            seg->m_points.Add(std::make_unique<Waypoint>(std::move(w)));
        TrkSeg* added = holder.m_segments.Add(std::move(seg));
        segment.SetTrackSegment(added, &holder);
        track.SetTrack(&holder);
    }
};

} // namespace

int CMapTrackItem::IndexInProject() const
{
    return m_doc ? FindTrack(m_doc->GetProject(), m_track) : -1;
}

bool CMapTrackItem::ToggleMark(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    if (m_state == kDragging || !HitPoints(server, point, hits))
        return false;
    const TrackPoint hit = hits.back();
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
        if (it->point == hit.point) {
            m_marks.erase(it);
            return true;
        }
    }
    m_marks.push_back(hit);
    if (m_marks.size() > static_cast<size_t>(kMaxMarks))
        m_marks.erase(m_marks.begin());
    return true;
}

bool CMapTrackItem::CanDrag(IMapServer* server, CPoint point, bool* alone)
{
    std::vector<TrackPoint> hits;
    *alone = true;
    return m_selected && HitPoints(server, point, hits);
}

bool CMapTrackItem::PrepareDrag(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    double press[2];
    if (!HitPoints(server, point, hits) || !server->ClientToGeoPt(&point, &press[0], &press[1], 1))
        return false;
    m_state = kDragging;
    m_grabbed = hits.back();
    m_drag[0] = press[0];
    m_drag[1] = press[1];
    const int grabbed = FlatIndex(m_grabbed);
    // Marks that no longer name their point are forgotten, as drawing would.
    for (const TrackPoint& mark : m_marks) {
        if (PointAtFlat(FlatIndex(mark)).point != mark.point) {
            m_marks.clear();
            break;
        }
    }
    m_prev = {};
    m_next = {};
    int prevFlat = -1, nextFlat = INT_MAX;
    for (const TrackPoint& mark : m_marks) {
        if (!m_concat && mark.segment != m_grabbed.segment)
            continue;
        const int flat = FlatIndex(mark);
        if (flat <= grabbed && flat > prevFlat) {
            m_prev = mark;
            prevFlat = flat;
        }
        if (flat > grabbed && flat < nextFlat) {
            m_next = mark;
            nextFlat = flat;
        }
    }
    if (!m_prev.IsValid()) {
        m_prev = Before(m_grabbed);
        if (!m_prev.IsValid())
            m_prev = m_grabbed;
        prevFlat = FlatIndex(m_prev);
    }
    if (!m_next.IsValid()) {
        m_next = After(m_grabbed);
        if (!m_next.IsValid())
            m_next = m_grabbed;
        nextFlat = FlatIndex(m_next);
    }
    m_hidden.clear();
    m_hidden.insert(m_grabbed.point);
    TrackPointIterator it(*m_track);
    TrackPoint p;
    while (it.Next(p)) {
        const int flat = it.GetFlatIndex();
        if (flat >= nextFlat)
            break;
        if (flat > prevFlat)
            m_hidden.insert(p.point);
    }
    return true;
}

bool CMapTrackItem::BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    if (!m_selected || !PrepareDrag(server, point))
        return false;
    const Waypoint* legs[3] = {m_prev.point, m_grabbed.point, m_next.point};
    m_rerouter.Start(std::move(context), legs, 3);
    return true;
}

bool CMapTrackItem::DragMove(IMapServer* editServer, CPoint point, bool ctrl)
{
    if (m_state == kIdle)
        return false;
    const bool converted = editServer->ClientToGeoPt(&point, &m_drag[0], &m_drag[1], 1);
    if (converted && ctrl) {
        m_rerouter.ReportError();
        m_rerouter.MoveEnds(editServer, m_grabbed.point, m_drag[0], m_drag[1]);
    } else {
        m_rerouter.Stop();
    }
    return converted;
}

bool CMapTrackItem::EndDrag(IMapServer*, CPoint)
{
    if (m_state != kDragging)
        return false;
    if (!m_doc) {
        CancelDrag();
        return false;
    }
    IDocCtrl* doc = m_doc;
    std::vector<Waypoint> stretch = BuildDragSegment();
    const int prevFlat = FlatIndex(m_prev), nextFlat = FlatIndex(m_next);
    const int first = m_prev == m_grabbed ? prevFlat : prevFlat + 1;
    const int last = m_next == m_grabbed ? nextFlat : nextFlat - 1;
    const TrackPoint a = PointAtFlat(first), b = PointAtFlat(last);
    const int total = static_cast<int>(m_track->CountPoints());
    // Marks on the anchors follow them: the start counted from the front, the end from the
    // back, since the stretch between them changes its length.
    std::vector<std::pair<bool, int>> moved;
    for (const TrackPoint& mark : m_marks) {
        if (mark.point == m_prev.point)
            moved.emplace_back(true, prevFlat);
        else if (mark.point == m_next.point)
            moved.emplace_back(false, total - nextFlat);
    }
    const bool anchorsMarked = !moved.empty();
    Track* track = m_track;
    std::weak_ptr<bool> life = Life();
    CancelDrag();
    if (!a.IsValid() || !b.IsValid())
        return false;
    bool done = false;
    if (a.segment == b.segment) {
        Replacement replacement(std::move(stretch));
        done = doc->ReplaceRange(SegmentOf(track, a.segment), a.index, b.index + 1, replacement.segment);
    } else {
        const TrkSeg* firstSeg = track->m_segments.GetAt(static_cast<size_t>(a.segment));
        const TrkSeg* lastSeg = track->m_segments.GetAt(static_cast<size_t>(b.segment));
        std::vector<Waypoint> merged;
        for (int i = 0; i < a.index; ++i)
            merged.push_back(*firstSeg->m_points.GetAt(static_cast<size_t>(i)));
        for (Waypoint& w : stretch)
            merged.push_back(std::move(w));
        for (unsigned i = static_cast<unsigned>(b.index) + 1; i < lastSeg->m_points.GetCount(); ++i)
            merged.push_back(*lastSeg->m_points.GetAt(i));
        Replacement replacement(std::move(merged), firstSeg->m_name);
        MetaItem target;
        target.SetTrack(track);
        done = doc->ReplaceRange(target, a.segment, b.segment + 1, replacement.track);
    }
    if (done && anchorsMarked && !life.expired()) {
        const int now = static_cast<int>(m_track->CountPoints());
        m_marks.clear();
        for (const auto& [fromFront, value] : moved) {
            const TrackPoint mark = PointAtFlat(fromFront ? value : now - value);
            if (mark.IsValid())
                m_marks.push_back(mark);
        }
    }
    return done;
}

void CMapTrackItem::CancelDrag()
{
    if (m_state == kDragging) {
        m_state = kIdle;
        m_hidden.clear();
    }
    m_rerouter.Reset();
}

bool CMapTrackItem::CanInsert(IMapServer* server, CPoint point)
{
    TrackSegmentHit hit;
    return m_selected && m_state == kIdle && HitSegment(server, point, hit);
}

bool CMapTrackItem::BeginInsert(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    TrackSegmentHit hit;
    if (!m_selected || !HitSegment(server, point, hit))
        return false;
    m_insertStart = hit.start;
    m_insertEnd = hit.end;
    m_newPoint = Waypoint();
    m_newPoint.m_lon = hit.foot[0];
    m_newPoint.m_lat = hit.foot[1];
    m_state = kInserting;
    const Waypoint* legs[3] = {m_insertStart.point, &m_newPoint, m_insertEnd.point};
    m_rerouter.Start(std::move(context), legs, 3);
    return true;
}

bool CMapTrackItem::InsertMove(IMapServer* editServer, CPoint point, bool ctrl)
{
    if (m_state == kIdle)
        return false;
    const bool converted = editServer->ClientToGeoPt(&point, &m_newPoint.m_lon, &m_newPoint.m_lat, 1);
    if (converted && ctrl) {
        m_rerouter.ReportError();
        m_rerouter.MoveEnds(editServer, &m_newPoint, m_newPoint.m_lon, m_newPoint.m_lat);
    } else {
        m_rerouter.Stop();
    }
    return converted;
}

bool CMapTrackItem::EndInsert(IMapServer*, CPoint)
{
    if (m_state != kInserting)
        return false;
    if (!m_doc) {
        CancelInsert();
        return false;
    }
    IDocCtrl* doc = m_doc;
    Replacement replacement(BuildInsertSegment());
    const TrackPoint end = m_insertEnd;
    Track* track = m_track;
    CancelInsert();
    return doc->InsertItems(SegmentOf(track, end.segment), replacement.segment, end.index);
}

void CMapTrackItem::CancelInsert()
{
    if (m_state == kInserting)
        m_state = kIdle;
    m_rerouter.Reset();
}

bool CMapTrackItem::EraseAt(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    if (!m_selected || m_state != kIdle || !m_doc || !HitPoints(server, point, hits))
        return false;
    const TrackPoint& hit = hits.back();
    m_doc->DeleteItems(SegmentOf(m_track, hit.segment), IndexSet(hit.index), false);
    return true;
}

bool CMapTrackItem::EraseInRect(IMapServer* server, const CRect& rect)
{
    std::vector<TrackPoint> hits;
    if (!m_selected || m_state != kIdle || !m_doc || !PointsInRect(server, rect, hits))
        return false;
    ItemSelectionList selections;
    for (const TrackPoint& hit : hits) {
        if (selections.empty() || selections.back().m_container.GetTrackSegment() !=
                                      m_track->m_segments.GetAt(static_cast<size_t>(hit.segment)))
            selections.push_back({SegmentOf(m_track, hit.segment), IndexSet()});
        selections.back().m_indexes.Insert(hit.index);
    }
    m_doc->DeleteSelections(selections, false);
    return true;
}

bool CMapTrackItem::EraseItem()
{
    const int index = IndexInProject();
    if (index < 0)
        return false;
    return m_doc->DeleteItems(TrackListOf(m_doc->GetProject()), IndexSet(index), false);
}

bool CMapTrackItem::CanSplit(IMapServer* server, CPoint point)
{
    return CanInsert(server, point);
}

void CMapTrackItem::SplitPoints(Track& a, Track& b, const Track& source, const TrackSegmentHit& hit)
{
    const auto& segments = source.m_segments;
    for (int s = 0; s < hit.start.segment; ++s)
        a.m_segments.Add(std::make_unique<TrkSeg>(*segments.GetAt(static_cast<size_t>(s))));
    const TrkSeg* startSeg = segments.GetAt(static_cast<size_t>(hit.start.segment));
    auto head = std::make_unique<TrkSeg>();
    head->m_name = startSeg->m_name;
    for (int i = 0; i <= hit.start.index; ++i)
        head->m_points.Add(std::make_unique<Waypoint>(*startSeg->m_points.GetAt(static_cast<size_t>(i))));
    const TrkSeg* endSeg = segments.GetAt(static_cast<size_t>(hit.end.segment));
    auto tail = std::make_unique<TrkSeg>();
    tail->m_name = endSeg->m_name;
    for (unsigned i = static_cast<unsigned>(hit.end.index); i < endSeg->m_points.GetCount(); ++i)
        tail->m_points.Add(std::make_unique<Waypoint>(*endSeg->m_points.GetAt(i)));
    Waypoint cut;
    cut.m_lon = hit.foot[0];
    cut.m_lat = hit.foot[1];
    head->m_points.Add(std::make_unique<Waypoint>(cut));
    Waypoint* front = new Waypoint(cut);
    tail->m_points.InsertAt(&front, 1, 0);
    a.m_segments.Add(std::move(head));
    b.m_segments.Add(std::move(tail));
    for (unsigned s = static_cast<unsigned>(hit.end.segment) + 1; s < segments.GetCount(); ++s)
        b.m_segments.Add(std::make_unique<TrkSeg>(*segments.GetAt(s)));
}

bool CMapTrackItem::Split(IMapServer* server, CPoint point)
{
    TrackSegmentHit hit;
    if (!m_selected || m_state != kIdle || !m_doc || !HitSegment(server, point, hit))
        return false;
    IDocCtrl* doc = m_doc;
    ProjectData& project = doc->GetProject();
    const int index = FindTrack(project, m_track);
    if (index < 0)
        return false;
    std::unique_ptr<Track> a = EmptyCopy(*m_track, L"_1");
    std::unique_ptr<Track> b = EmptyCopy(*m_track, L"_2");
    SplitPoints(*a, *b, *m_track, hit);
    SmartArray<Track> parts;
    parts.Add(std::move(a));
    parts.Add(std::move(b));
    MetaItem source;
    source.SetTrackList(&parts);
    if (doc->SplitItem(TrackListOf(project), index, source) &&
        static_cast<unsigned>(index) < project.m_tracks.GetCount()) {
        MetaItem split;
        split.SetTrack(project.m_tracks.GetAt(static_cast<size_t>(index)));
        doc->SelectItem(split, nullptr);
    }
    return true;
}

bool CMapTrackItem::LinkOrBranchEnd(IMapServer* server, CPoint point, Waypoint** end)
{
    if (!m_selected || m_state != kIdle)
        return false;
    for (Waypoint* candidate : {GetFirstPoint(), GetLastPoint()}) {
        CPoint p;
        if (candidate && server->GeoToClientPt(candidate->m_lon, candidate->m_lat, &p, 1) &&
            IsNear(p, point)) {
            *end = candidate;
            return true;
        }
    }
    return false;
}

bool CMapTrackItem::CanLink(IMapServer* server, CPoint point, Waypoint** end)
{
    return LinkOrBranchEnd(server, point, end);
}

bool CMapTrackItem::CanLinkTo(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd)
{
    if (m_state != kIdle || !other || other == this || other->GetMetaItem().GetKind() != MetaItem::kTrack)
        return false;
    const auto near = [&](const Waypoint* w) {
        CPoint p;
        return w && server->GeoToClientPt(w->m_lon, w->m_lat, &p, 1) && IsNear(p, point);
    };
    if (near(GetFirstPoint()))
        return otherEnd == other->GetLastPoint();
    if (near(GetLastPoint()))
        return otherEnd == other->GetFirstPoint();
    return false;
}

bool CMapTrackItem::Link(IMapServer*, CPoint, CMapItem* other, Waypoint* otherEnd)
{
    if (!m_doc || !other)
        return false;
    Track* grabbed = other->GetMetaItem().GetTrack();
    if (!grabbed)
        return false;
    IDocCtrl* doc = m_doc;
    ProjectData& project = doc->GetProject();
    const int mine = FindTrack(project, m_track);
    const int theirs = FindTrack(project, grabbed);
    if (mine < 0 || theirs < 0)
        return true;
    const bool grabbedStart = otherEnd == other->GetFirstPoint();
    const Track& head = grabbedStart ? *m_track : *grabbed;
    const Track& tail = grabbedStart ? *grabbed : *m_track;
    std::unique_ptr<Track> joined = EmptyCopy(head, L"");
    joined->m_visible = head.m_visible;
    AppendSegments(*joined, head);
    AppendSegments(*joined, tail);
    SmartArray<Track> list;
    list.Add(std::move(joined));
    MetaItem source;
    source.SetTrackList(&list);
    IndexSet both(mine);
    both.Insert(theirs);
    const int first = both.First();
    if (doc->LinkItems(TrackListOf(project), both, source) &&
        static_cast<unsigned>(first) < project.m_tracks.GetCount()) {
        MetaItem linked;
        linked.SetTrack(project.m_tracks.GetAt(static_cast<size_t>(first)));
        doc->SelectItem(linked, nullptr);
    }
    return true;
}

bool CMapTrackItem::CanBranch(IMapServer* server, CPoint point, Waypoint** end)
{
    return LinkOrBranchEnd(server, point, end);
}

bool CMapTrackItem::CanBranchTo(IMapServer* server, CPoint point, CMapItem* other)
{
    return m_state == kIdle && other && other != this && other->GetMetaItem().GetKind() == MetaItem::kTrack &&
           m_track->CountPoints() >= 2 && HitTest(server, point);
}

bool CMapTrackItem::Branch(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd)
{
    Track* grabbed = other ? other->GetMetaItem().GetTrack() : nullptr;
    TrackSegmentHit hit;
    if (!m_doc || !grabbed || grabbed->CountPoints() == 0 || grabbed == m_track ||
        !HitSegment(server, point, hit))
        return false;
    IDocCtrl* doc = m_doc;
    ProjectData& project = doc->GetProject();
    std::unique_ptr<Track> a = EmptyCopy(*m_track, L"");
    std::unique_ptr<Track> b = EmptyCopy(*m_track, L"");
    SplitPoints(*a, *b, *m_track, hit);
    std::unique_ptr<Track> joined = EmptyCopy(*m_track, L"");
    std::unique_ptr<Track> rest;
    if (otherEnd == other->GetFirstPoint()) {
        AppendSegments(*joined, *a);
        AppendSegments(*joined, *grabbed);
        rest = std::move(b);
    } else {
        AppendSegments(*joined, *grabbed);
        AppendSegments(*joined, *b);
        rest = std::move(a);
    }
    joined->m_name = grabbed->m_name;
    const int mine = FindTrack(project, m_track);
    const int theirs = FindTrack(project, grabbed);
    if (mine < 0 || theirs < 0)
        return false;
    SmartArray<Track> list;
    if (mine < theirs) {
        list.Add(std::move(rest));
        list.Add(std::move(joined));
    } else {
        list.Add(std::move(joined));
        list.Add(std::move(rest));
    }
    MetaItem source;
    source.SetTrackList(&list);
    IndexSet targets(mine);
    targets.Insert(theirs);
    const bool done = doc->BranchItems(TrackListOf(project), targets, source, IndexSet(0, 2));
    if (done && static_cast<unsigned>(theirs) < project.m_tracks.GetCount()) {
        MetaItem branched;
        branched.SetTrack(project.m_tracks.GetAt(static_cast<size_t>(theirs)));
        doc->SelectItem(branched, nullptr);
    }
    return done;
}

bool CMapTrackItem::CanSync(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    TrackSegmentHit hit;
    return m_selected && m_state == kIdle && m_doc &&
           (HitPoints(server, point, hits) || HitSegment(server, point, hit));
}

bool CMapTrackItem::Sync(IMapServer* server, CPoint point)
{
    if (!m_selected || m_state != kIdle || !m_doc)
        return false;
    std::vector<TrackPoint> hits;
    TrackSegmentHit hit;
    TrackPoint chosen;
    if (HitPoints(server, point, hits))
        chosen = hits.back();
    else if (HitSegment(server, point, hit))
        chosen = hit.start;
    else
        return false;
    return m_doc->FocusPoint(SegmentOf(m_track, chosen.segment), chosen.index);
}

bool CMapTrackItem::TakeStencil(IMapServer* server, CPoint point, CMapStencil* stencil)
{
    if (m_state != kIdle || !stencil || stencil->GetKind() != CMapStencil::Kind::Track || !m_selected ||
        !HitTest(server, point))
        return false;
    return stencil->ContinueItem(m_item);
}
