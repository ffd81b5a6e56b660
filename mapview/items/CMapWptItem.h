// The map item of a waypoint of the project's waypoint list: its symbol (a small flag
// without one) and its name in a label that stays on the side it was last placed on while
// that side is free. Waypoints with a photo are underlined. Selected waypoints under the
// press are dragged together; a waypoint has no segments to insert into, split or join.
#pragma once

#include <string>

#include "mapview/items/LabelPlacement.h"
#include "mapview/items/MapItemBase.h"

class CMapWptItem : public MapItemBase {
public:
    // The photo mark: a line under the symbol when no label shows, blue as GDI reads it.
    static constexpr COLORREF kPhotoColor = 0xFF0000;

    CMapWptItem(IDocCtrl* doc, Waypoint* point);

    Waypoint* GetWaypoint() const { return m_point; }
    const CRect& GetLabelRect() const { return m_labelRect; }
    const CRect& GetSymbolRect() const { return m_symbolRect; }
    int GetLabelPosition() const { return m_labelPosition; }

    COLORREF GetColor() override;
    bool GetPosition(double out[2]) override;
    Waypoint* GetFirstPoint() override { return m_point; }
    Waypoint* GetLastPoint() override { return m_point; }
    bool GetLabel(std::wstring&) override { return false; }
    bool DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer* symbols, bool* pending) override;
    bool Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool* pending,
              LabelList& labels) override;
    bool HitTest(IMapServer* server, CPoint point) override;
    bool HitTestRect(IMapServer* server, const CRect& rect) override;
    bool GetPhotoPath(std::wstring* out) override;
    bool ToggleMark(IMapServer*, CPoint) override { return false; }
    bool CanDrag(IMapServer* server, CPoint point, bool* alone) override;
    bool BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context) override;
    bool DragMove(IMapServer* editServer, CPoint point, bool ctrl) override;
    bool EndDrag(IMapServer* server, CPoint point) override;
    void CancelDrag() override { m_state = kIdle; }
    bool CanInsert(IMapServer*, CPoint) override { return false; }
    bool BeginInsert(IMapServer*, CPoint, std::unique_ptr<RoutingContext>&) override { return false; }
    bool InsertMove(IMapServer*, CPoint, bool) override { return false; }
    bool EndInsert(IMapServer*, CPoint) override { return false; }
    void CancelInsert() override {}
    bool EraseInRect(IMapServer* server, const CRect& rect) override;
    bool EraseAt(IMapServer* server, CPoint point) override;
    bool EraseItem() override;
    bool CanSplit(IMapServer*, CPoint) override { return false; }
    bool Split(IMapServer*, CPoint) override { return false; }
    bool CanLink(IMapServer*, CPoint, Waypoint**) override { return false; }
    bool CanLinkTo(IMapServer*, CPoint, CMapItem*, Waypoint*) override { return false; }
    bool Link(IMapServer*, CPoint, CMapItem*, Waypoint*) override { return false; }
    bool CanBranch(IMapServer*, CPoint, Waypoint**) override { return false; }
    bool CanBranchTo(IMapServer*, CPoint, CMapItem*) override { return false; }
    bool Branch(IMapServer*, CPoint, CMapItem*, Waypoint*) override { return false; }
    bool CanSync(IMapServer* server, CPoint point) override;
    bool Sync(IMapServer* server, CPoint point) override;
    bool TakeStencil(IMapServer*, CPoint, CMapStencil*) override { return false; }
    bool IsSnapTarget() override { return true; }
    bool DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol) override;
    int PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity) override;

    // The drag position while dragged, else the waypoint's.
    void GetDrawPosition(double& lon, double& lat) const;
    // Whether the client point lies near enough to the view to draw: inside the client
    // rectangle grown by a symbol's size (10 x 10 without symbols).
    bool IsNearView(IMapServer* server, CPoint point, MapSymbolServer* symbols) const;
    bool DrawLabel(CDC& dc, LabelList& labels);
    // Whether the waypoint lies inside the rectangle cut to the client rectangle.
    bool IsPointInRect(IMapServer* server, const CRect& rect);

private:
    int IndexInProject() const;

    Waypoint* m_point;
    double m_press[2] = {0, 0};
    double m_drag[2] = {0, 0};
    CRect m_labelRect;
    CRect m_symbolRect;
    int m_labelPosition = kLabelTopRight;
};
