// The on-map stand-in of one project object (a route, a track, a waypoint of the waypoint
// list). The map view draws it, asks it what lies under the mouse and drives every edit on
// the map through it; an item never changes the project itself: each edit ends in one call
// of IDocCtrl, whose update makes the view rebuild its items.
//
// The server is the one the view passes: the current server for drawing and hit tests,
// the edit server (which snaps) for DragMove and InsertMove. Points are client pixels. An
// item may receive a cancel right after its commit (the view always ends a gesture with a
// cancel) and must ignore it then.
//
// The slot order is fixed: the view and the fakes of the tests rely on it.
#pragma once

#include <memory>
#include <string>

#include "model/items/MetaItem.h"
#include "platform/gui/Gdi.h"

class CDC;
class CMapStencil;
class IMapServer;
class LabelList;
class MapSymbolServer;
struct RoutingContext;
struct Waypoint;

class CMapItem {
public:
    virtual ~CMapItem() = default;
    virtual const MetaItem& GetMetaItem() const = 0;
    // Returns the old value; deselecting cancels a drag.
    virtual bool SetSelected(bool selected) = 0;
    virtual bool IsSelected() const = 0;
    // Returns the old tolerance.
    virtual int SetHitTolerance(int pixels) = 0;
    virtual int GetHitTolerance() const = 0;
    virtual COLORREF GetColor() = 0;
    virtual COLORREF GetHighlightColor() = 0;
    // Longitude, latitude of the first point (of the waypoint); false without points.
    virtual bool GetPosition(double out[2]) = 0;
    virtual Waypoint* GetFirstPoint() = 0;
    virtual Waypoint* GetLastPoint() = 0;
    // The status text of length and point count.
    virtual bool GetLabel(std::wstring& out) = 0;
    // The selection halo, into the view's mask; false when not selected.
    virtual bool DrawHighlight(CDC& mask, IMapServer* server, MapSymbolServer* symbols, bool* pending) = 0;
    // True when something was drawn; `labels` holds the labels placed so far in the pass.
    virtual bool Draw(CDC& dc, IMapServer* server, MapSymbolServer* symbols, bool* pending,
                      LabelList& labels) = 0;
    virtual bool HitTest(IMapServer* server, CPoint point) = 0;
    // Every point of the object inside the rectangle.
    virtual bool HitTestRect(IMapServer* server, const CRect& rect) = 0;
    // The photo the object names; `out` may be null to ask only whether there is one.
    virtual bool GetPhotoPath(std::wstring* out) = 0;
    // A click on the item when it is the only one selected.
    virtual bool ToggleMark(IMapServer* server, CPoint point) = 0;

    // Dragging a point: with `alone` set the item wants to be the only one dragged.
    virtual bool CanDrag(IMapServer* server, CPoint point, bool* alone) = 0;
    // An item that accepts takes `context` (it may be null); one that refuses leaves it.
    virtual bool BeginDrag(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context) = 0;
    virtual bool DragMove(IMapServer* editServer, CPoint point, bool ctrl) = 0;
    // Commits; the arguments are not used.
    virtual bool EndDrag(IMapServer* server, CPoint point) = 0;
    virtual void CancelDrag() = 0;

    // Inserting a point into a segment of the object.
    virtual bool CanInsert(IMapServer* server, CPoint point) = 0;
    virtual bool BeginInsert(IMapServer* server, CPoint point, std::unique_ptr<RoutingContext>& context) = 0;
    virtual bool InsertMove(IMapServer* editServer, CPoint point, bool ctrl) = 0;
    virtual bool EndInsert(IMapServer* server, CPoint point) = 0;
    virtual void CancelInsert() = 0;

    // A slot no caller uses; every item answers false.
    virtual bool CanEraseAt(IMapServer*, CPoint) { return false; }
    virtual bool EraseInRect(IMapServer* server, const CRect& rect) = 0;
    virtual bool EraseAt(IMapServer* server, CPoint point) = 0;
    virtual bool EraseItem() = 0;
    virtual bool CanSplit(IMapServer* server, CPoint point) = 0;
    virtual bool Split(IMapServer* server, CPoint point) = 0;
    // Joining two objects at their ends: `end` receives the end point under the press.
    virtual bool CanLink(IMapServer* server, CPoint point, Waypoint** end) = 0;
    virtual bool CanLinkTo(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) = 0;
    virtual bool Link(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) = 0;
    virtual bool CanBranch(IMapServer* server, CPoint point, Waypoint** end) = 0;
    virtual bool CanBranchTo(IMapServer* server, CPoint point, CMapItem* other) = 0;
    virtual bool Branch(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) = 0;
    virtual bool CanSync(IMapServer* server, CPoint point) = 0;
    virtual bool Sync(IMapServer* server, CPoint point) = 0;
    // Offered a drawing tool that starts on this selected item; true when the tool now
    // continues it.
    virtual bool TakeStencil(IMapServer* server, CPoint point, CMapStencil* stencil) = 0;
    // Whether the mouse snaps to the item's position while drawing and dragging.
    virtual bool IsSnapTarget() = 0;

    virtual bool DrawPoint(CDC& dc, const CPoint* point, MapSymbolServer* symbols, int symbol) = 0;
    // The client points standing for one point of the object; with `out`, up to
    // `capacity` of them written. Returns their number.
    virtual int PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity) = 0;
    // With `continued` a polyline from the pen's position through the points; otherwise
    // the points alone (one point a line to itself) and the pen left on the last. False
    // for no points.
    virtual bool DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count, bool continued);
};
