// The track item's edits: marks, dragging and inserting points (re-routed in the
// background with Ctrl), erasing, splitting, linking, branching and syncing.
#include <climits>

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/LineEdits.h"
#include "model/items/ItemSelection.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"

namespace {

// The segment must exist; the result names it together with its track, as the document's edit
// calls take it.
MetaItem SegmentOf(Track* track, int segment)
{
    MetaItem item;
    item.SetTrackSegment(track->m_segments.GetAt(static_cast<size_t>(segment)), track);
    return item;
}

// A track holding one segment of the points, and the item of that segment.
struct Replacement {
    // Both items below point into this holder, so a Replacement has to stay alive and in place
    // until the document call that uses it returns. Copying or moving one would leave its items
    // naming the old holder.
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
    return m_doc ? FindLine(m_doc->GetProject(), m_track) : -1;
}

// Marks are told apart by point address, so a second click on a marked point removes its mark.
// Refused during a drag, whose anchors were taken from the marks.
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
    // The oldest mark gives way: with A and B set, marking C leaves B and C.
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

// Sets up what the other drag methods rely on: the grabbed point, the anchor on either side and
// the hidden points between them. An anchor is the nearest mark on its side, else the neighbouring
// point, else the grabbed point itself. With point 10 grabbed and marks at 4 and 15, the anchors
// are 4 and 15 and points 5 to 14 are hidden.
bool CMapTrackItem::PrepareDrag(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    double press[2];
    // Both tests come before the first change, so a failed press leaves the state alone.
    if (!HitPoints(server, point, hits) || !server->ClientToGeoPt(&point, &press[0], &press[1], 1))
        return false;
    m_state = kDragging;
    m_grabbed = hits.back();
    m_drag[0] = press[0];
    m_drag[1] = press[1];
    const int grabbed = FlatIndex(m_grabbed);
    // Marks that no longer name their point are forgotten, as drawing would.
    for (const TrackPoint& mark : m_marks) {
        // The anchors' points are read later, so stale marks must go first. The break is needed
        // because clear() ends the validity of the loop's iterators.
        if (PointAtFlat(FlatIndex(mark)).point != mark.point) {
            m_marks.clear();
            break;
        }
    }
    m_prev = {};
    m_next = {};
    // The start values lie outside the range of flat indexes, so the first mark on either side is
    // accepted.
    int prevFlat = -1, nextFlat = INT_MAX;
    for (const TrackPoint& mark : m_marks) {
        // When segments are not joined, a stretch may not reach into another segment.
        if (!m_concat && mark.segment != m_grabbed.segment)
            continue;
        const int flat = FlatIndex(mark);
        // A mark on the grabbed point itself counts as the start anchor and not as the end. With
        // 10 grabbed and marks at 10 and 15, the grabbed point is its own start anchor and 10 to
        // 14 are replaced.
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
    // Added by hand because the loop below leaves out the anchors, and the grabbed point may be
    // one of them.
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

// The context is handed on only after the press has been accepted, so on false the caller still
// holds it.
bool CMapTrackItem::BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    if (!m_selected || !PrepareDrag(server, point))
        return false;
    // The order is that of the line. BuildDragSegment later looks up the routes by the second and
    // third of these points.
    const Waypoint* legs[3] = {m_prev.point, m_grabbed.point, m_next.point};
    m_rerouter.Start(std::move(context), legs, 3);
    return true;
}

// Only m_drag changes here; the track is not touched until EndDrag. Routing follows the mouse
// while Ctrl is held, and without Ctrl or on a failed conversion it is stopped.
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

// Gathers the stretch, its range and the marks, ends the drag, and only then lets the document
// change the track. The range stays inside one segment or, with joined segments, may span several,
// which are then merged into one.
bool CMapTrackItem::EndDrag(IMapServer*, CPoint)
{
    if (m_state != kDragging)
        return false;
    if (!m_doc) {
        CancelDrag();
        return false;
    }
    IDocCtrl* doc = m_doc;
    // Must precede CancelDrag, since BuildDragSegment returns nothing once the state is idle and
    // needs the routes that the re-router holds.
    std::vector<Waypoint> stretch = BuildDragSegment();
    const int prevFlat = FlatIndex(m_prev), nextFlat = FlatIndex(m_next);
    // The same inclusive range that ComputeLengthAndCount leaves out, so what is committed matches
    // what was shown.
    const int first = m_prev == m_grabbed ? prevFlat : prevFlat + 1;
    const int last = m_next == m_grabbed ? nextFlat : nextFlat - 1;
    const TrackPoint a = PointAtFlat(first), b = PointAtFlat(last);
    const int total = static_cast<int>(m_track->CountPoints());
    // Marks on the anchors follow them: the start counted from the front, the end from the
    // back, since the stretch between them changes its length.
    std::vector<std::pair<bool, int>> moved;
    // With 20 points and anchors at 4 and 15, the values kept are 4 from the front and 5 from the
    // back. If the ten points between shrink to two, 12 remain, and the end mark lands on 12 - 5 =
    // 7.
    for (const TrackPoint& mark : m_marks) {
        if (mark.point == m_prev.point)
            moved.emplace_back(true, prevFlat);
        else if (mark.point == m_next.point)
            moved.emplace_back(false, total - nextFlat);
    }
    const bool anchorsMarked = !moved.empty();
    Track* track = m_track;
    // The document call may destroy this item, so a weak reference taken beforehand tells whether
    // members may still be used afterwards.
    std::weak_ptr<bool> life = Life();
    CancelDrag();
    if (!a.IsValid() || !b.IsValid())
        return false;
    bool done = false;
    if (a.segment == b.segment) {
        Replacement replacement(std::move(stretch));
        // ReplaceRange is given the end as one past the last point, hence the + 1.
        done = doc->ReplaceRange(SegmentOf(track, a.segment), a.index, b.index + 1, replacement.segment);
    } else {
        const TrkSeg* firstSeg = track->m_segments.GetAt(static_cast<size_t>(a.segment));
        const TrkSeg* lastSeg = track->m_segments.GetAt(static_cast<size_t>(b.segment));
        // Keeps what precedes the range in its first segment and what follows it in its last. With
        // segments of 5, 3 and 6 points and a range from segment 0, index 3 to segment 2, index 1,
        // the merged one holds 3 points, the stretch and 4 points. It replaces all three segments
        // and takes the first one's name.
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
    // The test of life must come before the first use of a member. Marks that were not anchors are
    // not restored.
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

// The re-router is reset even when no drag is running, so this may be called in any state.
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

// The new point starts at the foot of the perpendicular, on the line itself, so the line does not
// change shape before the first move.
bool CMapTrackItem::BeginInsert(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context)
{
    TrackSegmentHit hit;
    if (!m_selected || !HitSegment(server, point, hit))
        return false;
    m_insertStart = hit.start;
    m_insertEnd = hit.end;
    // A fresh point clears what an earlier insert left in it.
    m_newPoint = Waypoint();
    m_newPoint.m_lon = hit.foot[0];
    m_newPoint.m_lat = hit.foot[1];
    m_state = kInserting;
    // The address of m_newPoint names the first leg here, in InsertMove and in BuildInsertSegment,
    // so the member must keep its place while the insert runs.
    const Waypoint* legs[3] = {m_insertStart.point, &m_newPoint, m_insertEnd.point};
    m_rerouter.Start(std::move(context), legs, 3);
    return true;
}

bool CMapTrackItem::InsertMove(IMapServer* editServer, CPoint point, bool ctrl)
{
    if (m_state == kIdle)
        return false;
    // Writes straight into the new point, so BuildInsertSegment sees the position at once.
    const bool converted = editServer->ClientToGeoPt(&point, &m_newPoint.m_lon, &m_newPoint.m_lat, 1);
    if (converted && ctrl) {
        m_rerouter.ReportError();
        m_rerouter.MoveEnds(editServer, &m_newPoint, m_newPoint.m_lon, m_newPoint.m_lat);
    } else {
        m_rerouter.Stop();
    }
    return converted;
}

// Follows the order of EndDrag: the points are built while the state is still inserting, then the
// edit is ended, then the document is called. No member is used after that call.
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
    // The points go in before the hit's end point. On a step that joins two segments that index is
    // 0, so they land at the front of the later segment.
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
    // Of several points under the click only the last in track order is erased.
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
        // Hits arrive in track order, so those of one segment are adjacent and comparing with the
        // last selection is enough. Hits at indexes 2 and 3 of segment 0 and index 0 of segment 2
        // give two selections, and the document receives them in one call.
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
    return EraseLine(m_doc, m_track);
}

bool CMapTrackItem::CanSplit(IMapServer* server, CPoint point)
{
    return CanInsert(server, point);
}

// Copies the source and leaves it unchanged. For a hit between points 3 and 4 of the middle one of
// three segments, a gets segment 0, then points 0 to 3 and the cut; b gets the cut, the points
// from 4 on, then segment 2. Both halves hold the cut point, so they meet there.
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
    // On a step between two segments the head is the whole start segment and the tail the whole
    // end segment. Segments skipped between them have no points and go to neither half.
    const TrkSeg* endSeg = segments.GetAt(static_cast<size_t>(hit.end.segment));
    auto tail = std::make_unique<TrkSeg>();
    tail->m_name = endSeg->m_name;
    for (unsigned i = static_cast<unsigned>(hit.end.index); i < endSeg->m_points.GetCount(); ++i)
        tail->m_points.Add(std::make_unique<Waypoint>(*endSeg->m_points.GetAt(i)));
    const Waypoint cut = SplitPointAt(*startSeg->m_points.GetAt(static_cast<size_t>(hit.start.index)),
                                      *endSeg->m_points.GetAt(static_cast<size_t>(hit.end.index)), hit.foot);
    head->m_points.Add(std::make_unique<Waypoint>(cut));
    // Each half owns its own copy of the cut point; this one goes before the points already in the
    // tail.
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
    return SplitLine(*m_doc, *m_track, [&](Track& a, Track& b) { SplitPoints(a, b, *m_track, hit); });
}

bool CMapTrackItem::Link(IMapServer*, CPoint, CMapItem* other, Waypoint* otherEnd)
{
    return LinkLines(m_doc, m_track, other, otherEnd);
}

// This track need not be selected, as it is the one being joined at the click. The other must be a
// track with points and not this one; the hit test comes last, once these cheap checks have
// passed.
bool CMapTrackItem::Branch(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd)
{
    Track* grabbed = other ? other->GetMetaItem().GetTrack() : nullptr;
    TrackSegmentHit hit;
    if (!m_doc || !grabbed || grabbed->CountPoints() == 0 || grabbed == m_track ||
        !HitSegment(server, point, hit))
        return false;
    return BranchLine(*m_doc, *m_track, *grabbed, *other, otherEnd,
                      [&](Track& a, Track& b) { SplitPoints(a, b, *m_track, hit); });
}

bool CMapTrackItem::CanSync(IMapServer* server, CPoint point)
{
    std::vector<TrackPoint> hits;
    TrackSegmentHit hit;
    return m_selected && m_state == kIdle && m_doc &&
           (HitPoints(server, point, hits) || HitSegment(server, point, hit));
}

// A point under the click is preferred to the line. On a bare step its start is chosen, so a click
// between points 4 and 5 focuses 4.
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
