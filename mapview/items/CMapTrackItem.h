// The map item of a track: its segments drawn as one line when they are joined (the
// ConcatTrkSeg setting), solid or dotted, with its name, arrows and point markers; up to
// two anchor marks on its points; and the edits of the route item over segments. While a
// point is dragged or inserted with Ctrl held and a routing profile chosen, the stretch on
// either side of it is routed on the map in the background (TrackRerouter) and committed
// in place of the straight lines.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mapview/items/LineMarks.h"
#include "mapview/items/MapLineItem.h"
#include "mapview/items/TrackPoint.h"
#include "mapview/items/TrackRerouter.h"

class Track;
class TrkSeg;

// Where a click met a step of the track's line: its two points (in different segments when
// the step joins two segments) and the foot of the perpendicular (longitude, latitude).
struct TrackSegmentHit {
    TrackPoint start;
    TrackPoint end;
    double foot[2] = {0, 0};
};

class CMapTrackItem : public MapLineItem {
public:
    // Route results that start or end this close to the anchor (degrees, in latitude and
    // longitude alike) are the anchor itself.
    static constexpr double kSamePointDegrees = 2e-8;
    static constexpr int kMaxMarks = 2;

    CMapTrackItem(IDocCtrl* doc, Track* track);
    ~CMapTrackItem() override;

    Track* GetTrack() const { return m_track; }
    bool IsConcat() const { return m_concat; }
    const std::vector<TrackPoint>& GetMarks() const { return m_marks; }
    TrackRerouter& GetRerouter() { return m_rerouter; }
    // The drag's anchors and grabbed point (valid while dragging).
    const TrackPoint& GetPrev() const { return m_prev; }
    const TrackPoint& GetGrabbed() const { return m_grabbed; }
    const TrackPoint& GetNext() const { return m_next; }
    // The line type drawn: the track's, else the document's default.
    int GetLineType() const;
    // Metres along the track and its point count as drawn now: with a drag or insert, the
    // replaced stretch counts as it is shown.
    void ComputeLengthAndCount(double& length, int& count);

    bool SetSelected(bool selected) override;
    COLORREF GetColor() override;
    Waypoint* GetFirstPoint() override;
    Waypoint* GetLastPoint() override;
    bool GetLabel(std::wstring& out) override;
    bool DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer* symbols, bool* pending) override;
    bool Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool* pending,
              LabelList& labels) override;
    bool HitTest(IMapServer* server, CPoint point) override;
    bool HitTestRect(IMapServer* server, const CRect& rect) override;
    bool GetPhotoPath(std::wstring*) override { return false; }
    bool ToggleMark(IMapServer* server, CPoint point) override;
    bool CanDrag(IMapServer* server, CPoint point, bool* alone) override;
    bool BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context) override;
    bool DragMove(IMapServer* editServer, CPoint point, bool ctrl) override;
    bool EndDrag(IMapServer* server, CPoint point) override;
    void CancelDrag() override;
    bool CanInsert(IMapServer* server, CPoint point) override;
    bool BeginInsert(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context) override;
    bool InsertMove(IMapServer* editServer, CPoint point, bool ctrl) override;
    bool EndInsert(IMapServer* server, CPoint point) override;
    void CancelInsert() override;
    bool EraseInRect(IMapServer* server, const CRect& rect) override;
    bool EraseAt(IMapServer* server, CPoint point) override;
    bool EraseItem() override;
    bool CanSplit(IMapServer* server, CPoint point) override;
    bool Split(IMapServer* server, CPoint point) override;
    bool Link(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) override;
    bool Branch(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) override;
    bool CanSync(IMapServer* server, CPoint point) override;
    bool Sync(IMapServer* server, CPoint point) override;
    bool IsSnapTarget() override { return true; }
    bool DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol) override;
    int PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity) override;
    bool DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count, bool continued) override;

    // The halves of `source` cut at the hit's foot, each with a new point there.
    virtual void SplitPoints(Track& a, Track& b, const Track& source, const TrackSegmentHit& hit);
    virtual void DrawMarks(CDC& dc, IMapServer* server);
    // Every point within the tolerance of the click, in track order.
    virtual bool HitPoints(IMapServer* server, CPoint point, std::vector<TrackPoint>& out);
    virtual bool PointsInRect(IMapServer* server, const CRect& rect, std::vector<TrackPoint>& out);
    virtual bool HitSegment(IMapServer* server, CPoint point, TrackSegmentHit& out);
    // The grabbed point and the anchors of a drag from the press; state dragging.
    virtual bool PrepareDrag(IMapServer* server, CPoint point);

    // The points that replace the stretch between the anchors of the drag, or between the
    // hit's ends of the insert: routed legs where the re-router has them, else the moved
    // point alone.
    std::vector<Waypoint> BuildDragSegment();
    std::vector<Waypoint> BuildInsertSegment();

protected:
    unsigned CountLinePoints() const override;

private:
    // The point at a flat index; invalid when there is none.
    TrackPoint PointAtFlat(int flat) const;
    int FlatIndex(const TrackPoint& point) const;
    TrackPoint Before(const TrackPoint& point) const;
    TrackPoint After(const TrackPoint& point) const;
    // The last point of the last non-empty segment before `segment`.
    const Waypoint* LastBefore(int segment) const;
    std::vector<Waypoint> BuildSegment(const Waypoint* firstLeg, const Waypoint* secondLeg,
                                       const Waypoint& middle, const Waypoint* prev, const Waypoint* next);
    int IndexInProject() const;
    // Waits for or defers a running re-router; true when drawing may go on.
    void WaitForRouting(bool* pending);

    Track* m_track;
    bool m_concat;
    std::vector<TrackPoint> m_marks;
    // Drag record.
    std::unordered_set<const Waypoint*> m_hidden;
    TrackPoint m_prev;
    TrackPoint m_grabbed;
    TrackPoint m_next;
    double m_drag[2] = {0, 0};
    // Insert record: the hit's ends and the new point.
    TrackPoint m_insertStart;
    TrackPoint m_insertEnd;
    Waypoint m_newPoint;
    bool m_linePass = false;
    bool m_dotted = false;
    LineMarkCarry m_dotCarry;
    std::vector<CPoint> m_segmentPoints;
    TrackRerouter m_rerouter;
};
