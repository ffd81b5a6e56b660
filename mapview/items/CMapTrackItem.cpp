/*
 * Draws a track, answers hit tests on it and builds the stretch that a running drag or insert
 * shows. Points are named either by segment and index (TrackPoint) or by a flat index counted
 * through the segments in order; FlatIndex and PointAtFlat convert between the two. m_concat
 * decides whether the gap between two segments belongs to the line, and neighbours, lengths,
 * drawing and hits consult it. During an edit the track's own points stay as they are:
 * PointToClient puts the stretch in their place on screen, and ComputeLengthAndCount measures that
 * same stretch, so label and picture agree.
 */
#include "mapview/items/CMapTrackItem.h"

#include <cmath>

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/LabelBox.h"
#include "model/geo/GeoLine.h"
#include "model/items/Track.h"
#include "model/series/DistanceAccumulator.h"
#include "model/text/Format.h"
#include "model/text/UnitSystem.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Compares each axis on its own, limit included. The limit of 2e-8 degrees is about 2 mm of
// latitude, so it absorbs rounding in route results without merging distinct track points.
bool SamePlace(const Waypoint& a, const Waypoint& b)
{
    return std::fabs(a.m_lat - b.m_lat) <= CMapTrackItem::kSamePointDegrees &&
           std::fabs(a.m_lon - b.m_lon) <= CMapTrackItem::kSamePointDegrees;
}

// Points that the offer refuses to give are skipped, so fewer than GetCount() may be appended.
void AppendOffer(std::vector<Waypoint>& out, const IRouteOffer& offer)
{
    for (unsigned i = 0; i < offer.GetCount(); ++i) {
        Waypoint w;
        if (offer.GetPoint(i, &w.m_lat, &w.m_lon))
            out.push_back(std::move(w));
    }
}

} // namespace

// The joined-segments setting is copied here; without a document the segments stay separate.
CMapTrackItem::CMapTrackItem(IDocCtrl* doc, Track* track)
    : MapLineItem(doc, MetaItem(), 3, MetaItem::kTrack, CMapStencil::Kind::Track), m_track(track),
      m_concat(doc && doc->GetConcatTrkSeg())
{
    m_item.SetTrack(track);
}

unsigned CMapTrackItem::CountLinePoints() const
{
    return m_track->CountPoints();
}

CMapTrackItem::~CMapTrackItem() = default;

// Marks belong to one spell of selection: selecting and deselecting both clear them, while a
// repeated call with the same value keeps them.
bool CMapTrackItem::SetSelected(bool selected)
{
    if (selected != m_selected)
        m_marks.clear();
    return MapItemBase::SetSelected(selected);
}

// Falls back twice: from the track's colour to the document's default, and to kDefaultItemColor
// when there is no document or its default is itself kDefaultColor.
COLORREF CMapTrackItem::GetColor()
{
    COLORREF color = m_track->m_color;
    if (color == kDefaultColor && m_doc)
        color = m_doc->GetDefaultTrackColor();
    return color == kDefaultColor ? kDefaultItemColor : color;
}

// Without a document this may return kLineDefault itself; Draw only asks whether the type is
// dotted, so such a track is drawn solid.
int CMapTrackItem::GetLineType() const
{
    if (m_track->m_lineType != Track::kLineDefault || !m_doc)
        return m_track->m_lineType;
    return m_doc->GetDefaultTrackLine();
}

// Empty segments are passed over, so null means that the track has no point at all.
Waypoint* CMapTrackItem::GetFirstPoint()
{
    for (unsigned s = 0; s < m_track->m_segments.GetCount(); ++s) {
        const TrkSeg* segment = m_track->m_segments.GetAt(s);
        if (!segment->m_points.IsEmpty())
            return segment->m_points.GetAt(0);
    }
    return nullptr;
}

Waypoint* CMapTrackItem::GetLastPoint()
{
    // The unsigned counter is tested before it is decremented: three segments are visited as 2, 1,
    // 0, and with no segments the body is not entered.
    for (unsigned s = m_track->m_segments.GetCount(); s-- > 0;) {
        const TrkSeg* segment = m_track->m_segments.GetAt(s);
        if (!segment->m_points.IsEmpty())
            return segment->m_points.GetAt(segment->m_points.GetCount() - 1);
    }
    return nullptr;
}

// Takes each segment's count off the index until the rest fits. With segments of 3, 0 and 4
// points, flat 4 becomes 1 after the first, stays 1 over the empty one and gives segment 2, index
// 1.
TrackPoint CMapTrackItem::PointAtFlat(int flat) const
{
    if (flat < 0)
        return {};
    for (unsigned s = 0; s < m_track->m_segments.GetCount(); ++s) {
        const TrkSeg* segment = m_track->m_segments.GetAt(s);
        const int count = static_cast<int>(segment->m_points.GetCount());
        if (flat < count)
            return {static_cast<int>(s), flat, segment->m_points.GetAt(static_cast<size_t>(flat))};
        flat -= count;
    }
    return {};
}

// The reverse of PointAtFlat: segment 2, index 1 after segments of 3 and 0 points gives 3 + 0 + 1
// = 4. The segments before the point must exist, and the index is added unchecked.
int CMapTrackItem::FlatIndex(const TrackPoint& point) const
{
    int flat = 0;
    for (int s = 0; s < point.segment; ++s)
        flat += static_cast<int>(m_track->m_segments.GetAt(static_cast<size_t>(s))->m_points.GetCount());
    return flat + point.index;
}

// Does not look at m_concat; the caller must ask only when the segments are joined.
const Waypoint* CMapTrackItem::LastBefore(int segment) const
{
    for (int s = segment - 1; s >= 0; --s) {
        const TrkSeg* seg = m_track->m_segments.GetAt(static_cast<size_t>(s));
        if (!seg->m_points.IsEmpty())
            return seg->m_points.GetAt(seg->m_points.GetCount() - 1);
    }
    return nullptr;
}

// The neighbour across a segment border counts only when segments are joined, and empty segments
// between are skipped. An invalid result means that the line starts at this point, which
// PrepareDrag answers by making the grabbed point its own anchor.
TrackPoint CMapTrackItem::Before(const TrackPoint& point) const
{
    if (point.index > 0) {
        const TrkSeg* seg = m_track->m_segments.GetAt(static_cast<size_t>(point.segment));
        return {point.segment, point.index - 1, seg->m_points.GetAt(static_cast<size_t>(point.index - 1))};
    }
    if (!m_concat)
        return {};
    for (int s = point.segment - 1; s >= 0; --s) {
        const TrkSeg* seg = m_track->m_segments.GetAt(static_cast<size_t>(s));
        const int n = static_cast<int>(seg->m_points.GetCount());
        if (n > 0)
            return {s, n - 1, seg->m_points.GetAt(static_cast<size_t>(n - 1))};
    }
    return {};
}

// Mirrors Before, with an invalid result at the end of the line.
TrackPoint CMapTrackItem::After(const TrackPoint& point) const
{
    const TrkSeg* seg = m_track->m_segments.GetAt(static_cast<size_t>(point.segment));
    if (point.index + 1 < static_cast<int>(seg->m_points.GetCount()))
        return {point.segment, point.index + 1, seg->m_points.GetAt(static_cast<size_t>(point.index + 1))};
    if (!m_concat)
        return {};
    for (unsigned s = static_cast<unsigned>(point.segment) + 1; s < m_track->m_segments.GetCount(); ++s) {
        const TrkSeg* next = m_track->m_segments.GetAt(s);
        if (!next->m_points.IsEmpty())
            return {static_cast<int>(s), 0, next->m_points.GetAt(0)};
    }
    return {};
}

void CMapTrackItem::ComputeLengthAndCount(double& length, int& count)
{
    const int method = m_doc ? m_doc->GetMethod() : 0;
    // With no edit running the track measures itself, either through the gaps or part by part.
    if (m_state == kIdle) {
        const GeoDistanceFn distance = GeoDistanceFunction(method);
        length = m_concat ? m_track->GetLength(distance) : m_track->GetLengthByParts(distance);
        count = static_cast<int>(m_track->CountPoints());
        return;
    }
    // The stretch as drawn: the replacement stands where the replaced points were.
    int first = 0, last = -1;
    std::vector<Waypoint> replacement;
    if (m_state == kDragging) {
        const int prev = FlatIndex(m_prev), next = FlatIndex(m_next);
        // The replaced range is inclusive and leaves the anchors out, unless the grabbed point is
        // its own anchor at an end of the line. Anchors at 4 and 6 give 5 to 5; grabbing point 0
        // with the next anchor at 1 gives 0 to 0.
        first = m_prev == m_grabbed ? prev : prev + 1;
        last = m_next == m_grabbed ? next : next - 1;
        replacement = BuildDragSegment();
    } else {
        first = FlatIndex(m_insertEnd);
        // An insert replaces nothing, so the range is empty: with the end point at 7, first is 7
        // and last is 6. The new points are then fed just before point 7, which is still counted.
        last = first - 1;
        replacement = BuildInsertSegment();
    }
    DistanceAccumulator sum(method);
    count = 0;
    int lastSegment = -1;
    TrackPointIterator it(*m_track);
    TrackPoint p;
    const auto feed = [&](const Waypoint& w) {
        sum.Add(w.m_lon, w.m_lat);
        ++count;
    };
    while (it.Next(p)) {
        const int flat = it.GetFlatIndex();
        // Restarting at a new segment keeps the unjoined gap out of the length.
        if (!m_concat && p.segment != lastSegment)
            sum.Restart();
        lastSegment = p.segment;
        // This must come before the skip below, since in a drag the point at first is itself one
        // of those left out.
        if (flat == first)
            for (const Waypoint& w : replacement)
                feed(w);
        if (flat >= first && flat <= last)
            continue;
        feed(*p.point);
    }
    length = sum.GetTotal();
    // A total without a value is reported as 0, so that the label can still be formatted.
    if (!HasValue(length))
        length = 0;
}

bool CMapTrackItem::GetLabel(std::wstring& out)
{
    m_rerouter.ReportError();
    if (!m_doc)
        return false;
    double length = 0;
    int count = 0;
    ComputeLengthAndCount(length, count);
    const UnitSystem units(m_doc->GetSystemOfMeasurement());
    out = StrFormat(L"%s (%i)", units.FormatDistance(length, 3).c_str(), count);
    return true;
}

// Joins the routed legs on either side of the moved point. A null leg pointer means that this side
// has no leg. With both routes the middle point is left out, since the legs meet there; with one
// it stands at the open side, and with none it is the whole result before the clean-up.
std::vector<Waypoint> CMapTrackItem::BuildSegment(const Waypoint* firstLeg, const Waypoint* secondLeg,
                                                  const Waypoint& middle, const Waypoint* prev,
                                                  const Waypoint* next)
{
    std::vector<Waypoint> out;
    {
        // The offers belong to the re-router, which works in the background, so the lock is held
        // until their points are copied. The pointers must not be used after this block.
        std::unique_lock<std::mutex> lock = m_rerouter.Lock();
        const IRouteOffer* first = firstLeg ? m_rerouter.GetLegRoute(firstLeg) : nullptr;
        const IRouteOffer* second = secondLeg ? m_rerouter.GetLegRoute(secondLeg) : nullptr;
        // An offer without points counts as no route, so the middle point is still added.
        if (first && first->GetCount() == 0)
            first = nullptr;
        if (second && second->GetCount() == 0)
            second = nullptr;
        if (first)
            AppendOffer(out, *first);
        if (!first || !second)
            out.push_back(middle);
        if (second)
            AppendOffer(out, *second);
    }
    // Exact repeats go; so do ends that only repeat the anchors.
    std::vector<Waypoint> clean;
    clean.reserve(out.size());
    for (Waypoint& w : out) {
        if (!clean.empty() && clean.back().m_lat == w.m_lat && clean.back().m_lon == w.m_lon)
            continue;
        clean.push_back(std::move(w));
    }
    // An anchor outside the replaced range stays in the track, and a route end lying on it would
    // double it. The result may be empty after this.
    if (!clean.empty() && prev && SamePlace(clean.front(), *prev))
        clean.erase(clean.begin());
    if (!clean.empty() && next && SamePlace(clean.back(), *next))
        clean.pop_back();
    return clean;
}

std::vector<Waypoint> CMapTrackItem::BuildDragSegment()
{
    if (m_state != kDragging)
        return {};
    // Starting from a copy keeps the grabbed point's other data; only its position changes. m_drag
    // holds longitude first.
    Waypoint moved = *m_grabbed.point;
    moved.m_lon = m_drag[0];
    moved.m_lat = m_drag[1];
    // A leg is looked up by the point at its end: the grabbed point for the first leg, the next
    // anchor for the second. Where the grabbed point is its own anchor, that side has no leg.
    const Waypoint* firstLeg = m_grabbed == m_prev ? nullptr : m_grabbed.point;
    const Waypoint* secondLeg = m_next == m_grabbed ? nullptr : m_next.point;
    return BuildSegment(firstLeg, secondLeg, moved, m_prev.point, m_next.point);
}

std::vector<Waypoint> CMapTrackItem::BuildInsertSegment()
{
    if (m_state != kInserting)
        return {};
    return BuildSegment(&m_newPoint, m_insertEnd.point, m_newPoint, m_insertStart.point, m_insertEnd.point);
}

// One track point may yield several screen points during an edit. In a drag the grabbed point
// yields the whole stretch and the other hidden points yield none; in an insert the end point
// yields the stretch followed by itself. A null out only asks for the number needed, and too small
// a capacity writes nothing and returns 0.
int CMapTrackItem::PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity)
{
    if ((m_state == kDragging && m_hidden.count(point)) ||
        (m_state == kInserting && point == m_insertEnd.point)) {
        if (m_state == kDragging && point != m_grabbed.point)
            return 0;
        const std::vector<Waypoint> stretch =
            m_state == kDragging ? BuildDragSegment() : BuildInsertSegment();
        // A stretch of 3 points before the insert's end point needs 4 places.
        const int extra = m_state == kInserting ? 1 : 0;
        const int n = static_cast<int>(stretch.size()) + extra;
        if (!out)
            return n;
        if (capacity < n)
            return 0;
        for (size_t i = 0; i < stretch.size(); ++i)
            OnePoint(server, stretch[i].m_lon, stretch[i].m_lat, out + i, 1);
        if (extra)
            OnePoint(server, point->m_lon, point->m_lat, out + stretch.size(), 1);
        return n;
    }
    return OnePoint(server, point->m_lon, point->m_lat, out, capacity);
}

// A caller that passes a flag is told that routing still runs and goes on without blocking;
// without a flag the call blocks until the routing is done.
void CMapTrackItem::WaitForRouting(bool* pending)
{
    if (!m_rerouter.IsRunning())
        return;
    if (pending)
        *pending = true;
    else
        m_rerouter.Wait();
}

bool CMapTrackItem::DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count, bool continued)
{
    PlaceLabel(dc, server, points, count, m_track->m_name);
    // Dots are drawn only in Draw's line pass, so the highlight of a dotted track goes through the
    // base class like that of a solid one. m_dotCarry takes the pattern's state from one polyline
    // to the next.
    if (m_linePass && m_dotted)
        return DrawDottedPolyline(dc, *server, points, count, continued, m_dotCarry) || count > 0;
    return CMapItem::DrawPolyline(dc, server, points, count, continued);
}

bool CMapTrackItem::DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer*, bool* pending)
{
    m_rerouter.UpdateCursor();
    WaitForRouting(pending);
    m_labelRect = CRect();
    if (!m_selected)
        return false;
    // Ten more than the line's width leaves a rim of 5 on either side.
    CPen pen(PS_SOLID, m_lineWidth + 10, GetHighlightColor());
    CPen* old = mask.SelectObject(&pen);
    bool any = false;
    // A segment continues the line only when segments are joined and an earlier one drew
    // something.
    for (unsigned s = 0; s < m_track->m_segments.GetCount(); ++s)
        any = DrawWpts(mask, server, *m_track->m_segments.GetAt(s), m_concat && any, nullptr) > 0 || any;
    // The pen is a local object and must be deselected before it is destroyed, here and in the
    // other drawing methods.
    mask.SelectObject(old);
    return any;
}

// Works in layers: line and label first, then arrows, then point markers and marks on top. The
// line pass also records each segment's pixel runs, from which the arrows are placed without
// converting the points again.
bool CMapTrackItem::Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool* pending,
                         LabelList& labels)
{
    WaitForRouting(pending);
    m_labelRect = CRect();
    m_labels = &labels;
    const COLORREF color = GetColor();
    m_dotted = GetLineType() == Track::kLineDotted;
    CPen pen(PS_SOLID, m_dotted ? 1 : m_lineWidth, color);
    CBrush brush(color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    m_labelWanted = m_doc && m_doc->GetLabelsShow() && !m_track->m_name.empty();
    m_linePass = true;
    // The dot pattern starts afresh in each paint and then runs on through the segments.
    m_dotCarry = LineMarkCarry();
    const unsigned segments = m_track->m_segments.GetCount();
    std::vector<PixelRuns> pixels(segments);
    bool any = false;
    for (unsigned s = 0; s < segments; ++s)
        any = DrawWpts(dc, server, *m_track->m_segments.GetAt(s), m_concat && any, &pixels[s]) > 0 || any;
    m_linePass = false;
    m_labelWanted = false;
    if (!m_labelRect.IsRectEmpty())
        labels.Add(m_labelRect);
    CPen thin(PS_SOLID, 1, color);
    CBrush white(kWhite);
    if (m_doc && m_doc->GetDirectionalArrowsShow()) {
        dc.SelectObject(&thin);
        dc.SelectObject(&white);
        LineMarkCarry carry;
        bool drew = false;
        for (unsigned s = 0; s < segments; ++s) {
            for (int run = 0; run < pixels[s].RunCount(); ++run) {
                // Only a segment's first run can continue from the segment before; later runs of
                // the same segment start anew.
                DrawDirectionArrows(dc, *server, pixels[s].RunPoints(run), pixels[s].RunSize(run),
                                    run == 0 && m_concat && drew, carry);
            }
            drew = drew || !pixels[s].points.empty();
        }
    }
    // Markers and marks are editing aids, so they are kept off printouts.
    if (m_selected && !dc.IsPrinting()) {
        dc.SelectObject(&thin);
        dc.SelectObject(&white);
        for (unsigned s = 0; s < segments; ++s)
            DrawPointMarkers(dc, server, *m_track->m_segments.GetAt(s), symbols);
        DrawMarks(dc, server);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // The list belongs to the caller, so the pointer is dropped before returning.
    m_labels = nullptr;
    ForgetUndrawnPlanes();
    return true;
}

bool CMapTrackItem::DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer*, int)
{
    // GDI leaves out the right and bottom edges, so for x = 100 the circle covers 97 to 103, seven
    // pixels centred on the point.
    return dc.Ellipse(CRect(point->x - 3, point->y - 3, point->x + 4, point->y + 4));
}

void CMapTrackItem::DrawMarks(CDC& dc, IMapServer* server)
{
    for (const TrackPoint& mark : m_marks) {
        // An edit may have removed or shifted a marked point, so its address is compared with what
        // now stands at its place before it is read. The segment range is tested first because
        // FlatIndex needs existing segments. An index past its segment's end lands in a later
        // segment, which the segment comparison catches. One stale mark drops them all.
        const TrackPoint now =
            mark.segment >= 0 && static_cast<unsigned>(mark.segment) < m_track->m_segments.GetCount()
                ? PointAtFlat(FlatIndex(mark))
                : TrackPoint();
        if (now.point != mark.point || now.segment != mark.segment) {
            m_marks.clear();
            return;
        }
    }
    const COLORREF color = GetColor();
    CPen pen(PS_SOLID, 1, color);
    CBrush white(kWhite);
    CBrush fill(color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&white);
    for (const TrackPoint& mark : m_marks) {
        // The mark on the grabbed point follows the mouse, as the track still holds the old
        // position.
        const bool moved = m_state == kDragging && mark.point == m_grabbed.point;
        CPoint p;
        if (!server->GeoToClientPt(moved ? m_drag[0] : mark.point->m_lon,
                                   moved ? m_drag[1] : mark.point->m_lat, &p, 1))
            continue;
        // A white disc of 15 pixels under a filled one of 7 shows as a ring with a dot.
        dc.SelectObject(&white);
        dc.Ellipse(CRect(p.x - 7, p.y - 7, p.x + 8, p.y + 8));
        dc.SelectObject(&fill);
        dc.Ellipse(CRect(p.x - 3, p.y - 3, p.x + 4, p.y + 4));
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

bool CMapTrackItem::HitTest(IMapServer* server, CPoint point)
{
    if (!m_labelRect.IsRectEmpty() && m_labelRect.PtInRect(point))
        return true;
    for (unsigned s = 0; s < m_track->m_segments.GetCount(); ++s) {
        // With joined segments the preceding point lets the step across the gap be hit too.
        const Waypoint* preceding = m_concat ? LastBefore(static_cast<int>(s)) : nullptr;
        if (HitPolyline(server, point, *m_track->m_segments.GetAt(s), preceding))
            return true;
    }
    return false;
}

// Demands that each point converts and lies in the rectangle; a track without points passes.
bool CMapTrackItem::HitTestRect(IMapServer* server, const CRect& rect)
{
    TrackPointIterator it(*m_track);
    TrackPoint p;
    while (it.Next(p)) {
        CPoint c;
        if (!server->GeoToClientPt(p.point->m_lon, p.point->m_lat, &c, 1) || !rect.PtInRect(c))
            return false;
    }
    return true;
}

// Hits come in track order, and the editing methods take the last one when several points lie
// under the click.
bool CMapTrackItem::HitPoints(IMapServer* server, CPoint point, std::vector<TrackPoint>& out)
{
    out.clear();
    const CRect* client = server->GetClientRect();
    if (!client || !client->PtInRect(point))
        return false;
    TrackPointIterator it(*m_track);
    TrackPoint p;
    while (it.Next(p)) {
        CPoint c;
        if (server->GeoToClientPt(p.point->m_lon, p.point->m_lat, &c, 1) && IsNear(c, point))
            out.push_back(p);
    }
    return !out.empty();
}

bool CMapTrackItem::PointsInRect(IMapServer* server, const CRect& rect, std::vector<TrackPoint>& out)
{
    out.clear();
    const CRect* client = server->GetClientRect();
    CRect area;
    // The rectangle is clipped to the client area, so points outside the view are not collected.
    if (!client || !area.IntersectRect(rect, *client))
        return false;
    TrackPointIterator it(*m_track);
    TrackPoint p;
    while (it.Next(p)) {
        CPoint c;
        if (server->GeoToClientPt(p.point->m_lon, p.point->m_lat, &c, 0) && area.PtInRect(c))
            out.push_back(p);
    }
    return !out.empty();
}

// Walks the line step by step and takes the first one, in track order, that has the click within
// tolerance. out is written only when such a step is found.
bool CMapTrackItem::HitSegment(IMapServer* server, CPoint point, TrackSegmentHit& out)
{
    const PointD click{static_cast<double>(point.x), static_cast<double>(point.y)};
    TrackPointIterator it(*m_track);
    TrackPoint previous, p;
    PointD pa;
    bool haveA = false;
    while (it.Next(p)) {
        // Forgetting the previous screen point at an unjoined border keeps the gap from being hit.
        // The same flag skips steps with an end that did not convert.
        if (previous.IsValid() && previous.segment != p.segment && !m_concat)
            haveA = false;
        PointD pb;
        const bool haveB = server->GeoToClient(p.point->m_lon, p.point->m_lat, &pb.x, &pb.y, 1);
        PointD foot;
        if (haveA && haveB && PerpendicularFoot(click, pa, pb, m_tolerance, foot)) {
            if (!server->ClientToGeo(foot.x, foot.y, &out.foot[0], &out.foot[1], 1))
                return false;
            out.start = previous;
            out.end = p;
            return true;
        }
        previous = p;
        pa = pb;
        haveA = haveB;
    }
    return false;
}
