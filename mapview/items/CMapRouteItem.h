// The map item of a route: drawn as a line with its name in a label at the first point in
// view, direction arrows and point markers; its points are dragged, inserted and erased,
// and the route is split, linked to another route's end or branched onto another route,
// each as one call of IDocCtrl. Routes are never re-routed while edited.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mapview/items/MapLineItem.h"

class Route;

// Where a click met a segment of a point list: its two points and the foot of the
// perpendicular as (longitude, latitude).
struct SegmentHit {
    int start = -1;
    Waypoint* startPoint = nullptr;
    int end = -1;
    Waypoint* endPoint = nullptr;
    double foot[2] = {0, 0};
};

class CMapRouteItem : public MapLineItem {
public:
    using PointHits = std::vector<std::pair<int, Waypoint*>>;

    CMapRouteItem(IDocCtrl* doc, Route* route);

    Route* GetRoute() const { return m_route; }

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
    bool ToggleMark(IMapServer*, CPoint) override { return false; }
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
    bool IsSnapTarget() override { return false; }
    bool DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol) override;
    int PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity) override;
    bool DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count, bool continued) override;

    // The two halves of `source` cut at the hit's foot: `a` ends and `b` starts with a new
    // point there, named by the device traits when the document has them.
    virtual void SplitPoints(Route& a, Route& b, const Route& source, const SegmentHit& hit);
    // Every point within the tolerance of the click, in index order; false outside the
    // client rectangle.
    virtual bool HitPoints(IMapServer* server, CPoint point, PointHits& out);
    // Every point inside the rectangle and the client rectangle.
    virtual bool PointsInRect(IMapServer* server, const CRect& rect, PointHits& out);
    // The first segment whose line passes within the tolerance.
    virtual bool HitSegment(IMapServer* server, CPoint point, SegmentHit& out);

protected:
    unsigned CountLinePoints() const override;

private:
    int IndexInProject() const;
    // Names `point` for position `number` of `list` with the device's pattern, counting up
    // past names the list holds.
    void NamePoint(Waypoint& point, int number, const Wpts* list) const;

    Route* m_route;
    double m_press[2] = {0, 0};
    double m_drag[2] = {0, 0};
    int m_dragIndex = -1;
    Waypoint* m_dragPoint = nullptr;
    SegmentHit m_hit;
    IMapServer* m_drawServer = nullptr;
};
