/*
 * Turns the points gathered by the base class into track data and draws them in the track's own
 * style. ContinueItem or SetContinuedTrack picks the track to extend, whose last point GetAnchor
 * hands to the base for the first click. Finish takes the points, has the document insert them,
 * then calls Reset, which forgets the continued track. Without a continued track the points become
 * a new one.
 */
#include "mapview/items/CMapTrackStencil.h"

#include "core/services/IDocCtrl.h"
#include "mapview/items/LineMarks.h"
#include "model/geo/GeoLine.h"
#include "model/items/DeviceTraits.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"
#include "platform/gui/DC.h"

namespace {

// Compares addresses and does not read the track itself.
bool IsInProject(ProjectData& project, const Track* track)
{
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        if (project.m_tracks.GetAt(i) == track)
            return true;
    }
    return false;
}

// Copies points from index first on, so 1 leaves out the anchor: 4 points give a segment of 3. The
// pairs hold longitude, then latitude.
std::unique_ptr<TrkSeg> MakeSegment(const std::vector<CMapWayStencil::LonLat>& points, size_t first)
{
    auto segment = std::make_unique<TrkSeg>();
    for (size_t i = first; i < points.size(); ++i) {
        auto point = std::make_unique<Waypoint>();
        point->m_lon = points[i][0];
        point->m_lat = points[i][1];
        segment->m_points.Add(std::move(point));
    }
    return segment;
}

} // namespace

COLORREF CMapTrackStencil::GetColor()
{
    return ResolveColor(m_continued ? m_continued->m_color : kDefaultColor,
                        m_doc ? m_doc->GetDefaultTrackColor() : kDefaultColor);
}

bool CMapTrackStencil::ContinueItem(const MetaItem& item)
{
    Track* track = item.GetTrack();
    if (!track || !IsIdle())
        return false;
    SetContinuedTrack(track);
    return true;
}

void CMapTrackStencil::SetContinuedTrack(Track* track)
{
    // The base length is measured once, here, with the document's current method and segment
    // setting. The status text adds it to the drawn length; null sets it back to 0.
    m_continued = track;
    m_baseLength = 0;
    if (track && m_doc) {
        const GeoDistanceFn distance = GeoDistanceFunction(m_doc->GetMethod());
        m_baseLength =
            m_doc->GetConcatTrkSeg() ? track->GetLength(distance) : track->GetLengthByParts(distance);
    }
}

bool CMapTrackStencil::GetAnchor(LonLat& anchor) const
{
    if (!m_continued)
        return false;
    // Walks back from the last segment past empty ones: of 3 segments it tries 2, 1, 0. With none,
    // the unsigned counter stops before any access.
    for (unsigned s = m_continued->m_segments.GetCount(); s-- > 0;) {
        const TrkSeg* segment = m_continued->m_segments.GetAt(s);
        if (segment->m_points.GetCount() > 0) {
            const Waypoint* last = segment->m_points.GetAt(segment->m_points.GetCount() - 1);
            anchor = {last->m_lon, last->m_lat};
            return true;
        }
    }
    return false;
}

bool CMapTrackStencil::Finish()
{
    if (!IsDrawing())
        return false;
    const std::vector<LonLat> points = EndDrawing();
    Track* continued = m_continued;
    bool done = false;
    if (!points.empty() && m_doc && m_doc->GetDeviceTraits()) {
        ProjectData& project = m_doc->GetProject();
        if (!continued) {
            auto track = std::make_unique<Track>();
            track->m_segments.Add(MakeSegment(points, 0));
            m_doc->MakeTrackName(track->m_name);
            SmartArray<Track> list;
            list.Add(std::move(track));
            MetaItem target, source;
            target.SetTrackList(&project.m_tracks);
            source.SetTrackList(&list);
            // The index -1 goes with whole-list insertion here; done carries the document's answer
            // to the caller.
            done = m_doc->InsertItems(target, source, -1);
        } else if (points.size() > 1 && continued->m_segments.GetCount() > 0 &&
                   IsInProject(project, continued)) {
            // The first point is the track's own last one.
            Track holder;
            TrkSeg* added = holder.m_segments.Add(MakeSegment(points, 1));
            MetaItem target, source;
            target.SetTrackSegment(continued->m_segments.GetAt(continued->m_segments.GetCount() - 1),
                                   continued);
            source.SetTrackSegment(added, &holder);
            done = m_doc->InsertItems(target, source, -1);
        }
    }
    Reset();
    return done;
}

void CMapTrackStencil::DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count)
{
    // The track's own line type comes first; the default type defers to the document's setting.
    // Other than dotted lines use the pen that Draw has selected.
    int line = m_continued ? m_continued->m_lineType : Track::kLineDefault;
    if (line == Track::kLineDefault && m_doc)
        line = m_doc->GetDefaultTrackLine();
    if (line != Track::kLineDotted) {
        dc.Polyline(points, count);
        return;
    }
    CPen pen(PS_SOLID, 0, GetColor());
    CBrush brush(GetColor());
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    LineMarkCarry carry;
    DrawDottedPolyline(dc, *server, points, count, false, carry);
    // The old objects go back before the local brush and pen are destroyed, since a device context
    // must not keep a deleted object selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CMapTrackStencil::DrawVertex(CDC& dc, const CPoint& point)
{
    // The right and bottom edges are exclusive, so +4 centres a 7-pixel circle: x = 10 covers 7 to
    // 13.
    dc.Ellipse(CRect(point.x - 3, point.y - 3, point.x + 4, point.y + 4));
}
