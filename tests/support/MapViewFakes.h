// Fakes of the map view's neighbours: a window that records what the view asks of it, and
// map items and a drawing tool that stand for objects on the map and write every call into
// a shared log ("A CanDrag 400,300", "A EndDrag"). An item is a polyline of positions: it
// is hit within the tolerance of its line, and its ends are its first and last points.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/services/IMapServer.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/items/LabelList.h"
#include "mapview/items/RoutingContext.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/Waypoint.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"

namespace lvtest {

using CallLog = std::vector<std::string>;

// The form of a point in the call log, such as "400,300"; tests compare whole log lines, so a
// change here alters what they see.
inline std::string PointText(CPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Stands in for the window with plain public fields: the view's requests end up in them, and the
// answers the view gets are read from them. A test sets focus, visible or cursorPos before a call
// and looks at the counters, capture, cursor and timers after it.
class FakeMapWindow : public IMapViewWindow {
public:
    void Invalidate() override { ++invalidations; }
    void SetCapture() override { capture = true; }
    void ReleaseCapture() override { capture = false; }
    bool HasCapture() const override { return capture; }
    bool GetCursorPos(CPoint& client) const override
    {
        // Until a test sets cursorPos the call fails and leaves the caller's point untouched.
        if (!cursorPos)
            return false;
        client = *cursorPos;
        return true;
    }
    void SetCursor(CursorId id) override { cursor = id; }
    CursorId GetCursor() const override { return cursor; }
    void RequeryCursor() override { ++requeries; }
    // Setting a timer that is already running replaces its period, and killing one that is not
    // running does nothing. No timer ever fires by itself; the map only shows which are on.
    void SetTimer(unsigned id, unsigned ms) override { timers[id] = ms; }
    void KillTimer(unsigned id) override { timers.erase(id); }
    bool HasFocus() const override { return focus; }
    bool IsVisible() const override { return visible; }
    // With the default offset of 1000,500 the client point 400,300 becomes 1400,800 on the screen,
    // and ScreenToClient takes it back. The two must stay inverse to each other.
    CPoint ClientToScreen(CPoint p) const override
    {
        return CPoint(p.x + screenOffset.x, p.y + screenOffset.y);
    }
    CPoint ScreenToClient(CPoint p) const override
    {
        return CPoint(p.x - screenOffset.x, p.y - screenOffset.y);
    }
    // Returns null unless a test supplies makeDC, so a view that is to draw through such a context
    // needs it set first.
    std::unique_ptr<CDC> CreateCompatibleDC() const override { return makeDC ? makeDC() : nullptr; }

    int invalidations = 0;
    bool capture = false;
    std::optional<CPoint> cursorPos;
    CursorId cursor = CursorId::Default;
    int requeries = 0;
    std::map<unsigned, unsigned> timers;
    bool focus = false;
    bool visible = true;
    CPoint screenOffset{1000, 500};
    std::function<std::unique_ptr<CDC>()> makeDC;
};

// The public fields choose the answers, and the private ones follow the state of a drag or an
// insert. Calls that act on the item go through Log, which may run a hook that deletes it, so each
// method changes its own state and fills its output parameters first and returns straight after
// logging. The log is not owned and must outlive the item.
class FakeMapItem : public CMapItem {
public:
    // `positions`: (longitude, latitude) of its points, in order.
    FakeMapItem(std::string name, std::vector<std::pair<double, double>> positions, CallLog* log = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
        for (const auto& [lon, lat] : positions) {
            Waypoint point;
            point.m_lon = lon;
            point.m_lat = lat;
            m_points.push_back(point);
        }
    }

    // Answers the tests choose.
    bool canDrag = true;
    // CanDrag hands this out through wantAlone, whatever canDrag says.
    bool alone = false;
    // Decides both the answer of BeginDrag and whether the routing context changes hands;
    // acceptInsert does the same for BeginInsert and also answers CanInsert.
    bool acceptDrag = true;
    bool acceptInsert = true;
    bool photo = false;
    bool snapTarget = true;
    bool takeStencil = false;
    std::wstring label = L"fake";
    MetaItem meta;
    // Runs after the call is logged, with the operation's name: a test may remove the item
    // there, as a document update after a commit does.
    std::function<void(const std::string&)> onCall;
    // The routing contexts the item accepted.
    int contexts = 0;

    const std::string& Name() const { return m_name; }

    const MetaItem& GetMetaItem() const override { return meta; }
    // Deselecting cancels a running drag. That may run the hook, so the old state is returned from
    // a local variable and not read from the item afterwards.
    bool SetSelected(bool selected) override
    {
        const bool old = m_selected;
        m_selected = selected;
        if (!selected)
            CancelDrag();
        return old;
    }
    bool IsSelected() const override { return m_selected; }
    int SetHitTolerance(int pixels) override
    {
        const int old = m_tolerance;
        m_tolerance = pixels;
        return old;
    }
    int GetHitTolerance() const override { return m_tolerance; }
    COLORREF GetColor() override { return 0x0000FF; }
    COLORREF GetHighlightColor() override { return 0x7FFF7F; }
    bool GetPosition(double out[2]) override
    {
        if (m_points.empty())
            return false;
        out[0] = m_points.front().m_lon;
        out[1] = m_points.front().m_lat;
        return true;
    }
    // Points into m_points, which is filled in the constructor and not resized later, so the
    // pointer stays good as long as the item lives. With a single point, first and last are the
    // same one; with none, both are null.
    Waypoint* GetFirstPoint() override { return m_points.empty() ? nullptr : &m_points.front(); }
    Waypoint* GetLastPoint() override { return m_points.empty() ? nullptr : &m_points.back(); }
    bool GetLabel(std::wstring& out) override
    {
        out = label;
        return true;
    }
    bool DrawHighlight(CDC&, IMapServer*, MapSymbolServer*, bool*) override { return m_selected; }
    bool Draw(CDC& dc, IMapServer* server, MapSymbolServer*, bool*, LabelList&) override
    {
        std::vector<CPoint> points = Pixels(server);
        if (points.empty())
            return false;
        // A selected item is drawn wider and in another colour, so that the selection can be told
        // from the pixels.
        CPen pen(PS_SOLID, m_selected ? 5 : 3, m_selected ? 0x00C000 : 0x0000FF);
        CPen* old = dc.SelectObject(&pen);
        DrawPolyline(dc, server, points.data(), static_cast<int>(points.size()), false);
        // The old pen goes back before the local one is destroyed, so the context is not left
        // holding a pen that is gone.
        dc.SelectObject(old);
        return true;
    }
    // Measured in pixels against the whole line, not just its points, with the tolerance that
    // SetHitTolerance last set.
    bool HitTest(IMapServer* server, CPoint point) override
    {
        std::vector<CPoint> points = Pixels(server);
        return HitPolyline(point, points.data(), static_cast<int>(points.size()), m_tolerance);
    }
    bool HitTestRect(IMapServer* server, const CRect& rect) override
    {
        std::vector<CPoint> points = Pixels(server);
        // Every point that has a pixel position must lie inside the rectangle; a line that merely
        // crosses it is no hit. Without any such point the answer is false.
        for (CPoint p : points) {
            if (!rect.PtInRect(p))
                return false;
        }
        return !points.empty();
    }
    bool GetPhotoPath(std::wstring* out) override
    {
        // A caller may pass null to ask only whether there is a photo.
        if (photo && out)
            *out = L"photo.jpg";
        return photo;
    }
    bool ToggleMark(IMapServer*, CPoint point) override
    {
        return Log("ToggleMark " + PointText(point), true);
    }
    bool CanDrag(IMapServer*, CPoint point, bool* wantAlone) override
    {
        *wantAlone = alone;
        return Log("CanDrag " + PointText(point), canDrag);
    }
    bool BeginDrag(IMapServer*, CPoint point, std::unique_ptr<RoutingContext>& context) override
    {
        // The context is taken over only when the drag is accepted; after a refusal the caller
        // still owns it. An accepted one is held until another replaces it or the item is
        // destroyed.
        if (acceptDrag && context) {
            m_context = std::move(context);
            ++contexts;
        }
        // Set before Log, because the hook may delete the item, and a CancelDrag called from the
        // hook has to find the new state.
        m_dragging = acceptDrag;
        return Log("BeginDrag " + PointText(point), acceptDrag);
    }
    bool DragMove(IMapServer*, CPoint point, bool ctrl) override
    {
        return Log("DragMove " + PointText(point) + (ctrl ? " ctrl" : ""), true);
    }
    bool EndDrag(IMapServer*, CPoint) override
    {
        // Cleared first, so that a deselection during the commit hook finds no drag and does not
        // log a CancelDrag after the EndDrag.
        m_dragging = false;
        return Log("EndDrag", true);
    }
    void CancelDrag() override
    {
        // A cancel after the commit, or of nothing, is no call worth logging.
        if (m_dragging) {
            m_dragging = false;
            Log("CancelDrag", true);
        }
    }
    // Answers without logging, as CanSplit, CanSync, CanLinkTo and CanBranchTo do, so a test sees
    // no line for these queries.
    bool CanInsert(IMapServer*, CPoint) override { return acceptInsert; }
    bool BeginInsert(IMapServer*, CPoint point, std::unique_ptr<RoutingContext>& context) override
    {
        // Follows the same rule as in BeginDrag: the context moves only with an accepted insert,
        // and contexts counts both kinds.
        if (acceptInsert && context) {
            m_context = std::move(context);
            ++contexts;
        }
        m_inserting = acceptInsert;
        return Log("BeginInsert " + PointText(point), acceptInsert);
    }
    bool InsertMove(IMapServer*, CPoint point, bool ctrl) override
    {
        return Log("InsertMove " + PointText(point) + (ctrl ? " ctrl" : ""), true);
    }
    bool EndInsert(IMapServer*, CPoint) override
    {
        m_inserting = false;
        return Log("EndInsert", true);
    }
    void CancelInsert() override
    {
        // Only an insert still under way is logged as cancelled, and the flag falls before the
        // hook runs.
        if (m_inserting) {
            m_inserting = false;
            Log("CancelInsert", true);
        }
    }
    bool EraseInRect(IMapServer*, const CRect& rect) override
    {
        // Logged as the top left and bottom right corners, for example "A EraseInRect 10,20
        // 30,40".
        return Log("EraseInRect " + PointText(CPoint(rect.left, rect.top)) + " " +
                       PointText(CPoint(rect.right, rect.bottom)),
                   true);
    }
    bool EraseAt(IMapServer*, CPoint point) override { return Log("EraseAt " + PointText(point), true); }
    bool EraseItem() override { return Log("EraseItem", true); }
    bool CanSplit(IMapServer*, CPoint) override { return true; }
    bool Split(IMapServer*, CPoint point) override { return Log("Split " + PointText(point), true); }
    bool CanLink(IMapServer* server, CPoint point, Waypoint** end) override
    {
        *end = EndAt(server, point);
        // The answer follows from the end found: with neither end within the tolerance, *end is
        // null and the result false. The argument is worked out before Log runs, so the hook
        // cannot affect it.
        return Log("CanLink " + PointText(point), *end != nullptr);
    }
    bool CanLinkTo(IMapServer* server, CPoint point, CMapItem* other, Waypoint*) override
    {
        // A link needs an end of this item near the point and refuses the item itself, while
        // CanBranchTo accepts a hit anywhere along the line.
        return other != this && EndAt(server, point) != nullptr;
    }
    bool Link(IMapServer*, CPoint point, CMapItem* other, Waypoint*) override
    {
        // The cast is unchecked, so the other item must be a FakeMapItem too; Branch relies on the
        // same. Its name closes the log line, as in "A Link 400,300 B".
        return Log("Link " + PointText(point) + " " + static_cast<FakeMapItem*>(other)->Name(), true);
    }
    bool CanBranch(IMapServer* server, CPoint point, Waypoint** end) override
    {
        *end = EndAt(server, point);
        return Log("CanBranch " + PointText(point), *end != nullptr);
    }
    bool CanBranchTo(IMapServer* server, CPoint point, CMapItem* other) override
    {
        return other != this && HitTest(server, point);
    }
    bool Branch(IMapServer*, CPoint point, CMapItem* other, Waypoint*) override
    {
        return Log("Branch " + PointText(point) + " " + static_cast<FakeMapItem*>(other)->Name(), true);
    }
    bool CanSync(IMapServer*, CPoint) override { return true; }
    bool Sync(IMapServer*, CPoint point) override { return Log("Sync " + PointText(point), true); }
    bool TakeStencil(IMapServer*, CPoint, CMapStencil*) override { return Log("TakeStencil", takeStencil); }
    bool IsSnapTarget() override { return snapTarget; }
    bool DrawPoint(CDC&, const CPoint*, MapSymbolServer*, int) override { return false; }
    // Gives one pixel position per waypoint, or 0 when the server cannot place it. The return
    // value counts the position even if out is null or has no room.
    int PointToClient(IMapServer* server, const Waypoint* point, CPoint* out, int capacity) override
    {
        CPoint p;
        if (!server->GeoToClientPt(point->m_lon, point->m_lat, &p, 0))
            return 0;
        if (out && capacity > 0)
            *out = p;
        return 1;
    }

private:
    // Points that the server cannot place are left out, so the result may be shorter than m_points
    // and the line then joins the neighbours of the gap.
    std::vector<CPoint> Pixels(IMapServer* server)
    {
        std::vector<CPoint> points;
        for (const Waypoint& w : m_points) {
            CPoint p;
            if (server->GeoToClientPt(w.m_lon, w.m_lat, &p, 0))
                points.push_back(p);
        }
        return points;
    }
    Waypoint* EndAt(IMapServer* server, CPoint point)
    {
        // The first point is tried before the last, so it wins when both lie within the tolerance.
        // An item without points gives null twice and is passed over.
        for (Waypoint* end : {GetFirstPoint(), GetLastPoint()}) {
            CPoint p;
            if (end && server->GeoToClientPt(end->m_lon, end->m_lat, &p, 0) &&
                IsWithinRadius(p, point, m_tolerance))
                return end;
        }
        return nullptr;
    }
    // Logs and then runs the hook, which may delete the item: nothing may follow it.
    bool Log(const std::string& call, bool answer)
    {
        if (m_log)
            m_log->push_back(m_name + " " + call);
        // The hook gets the first word only: "CanDrag" for "CanDrag 400,300", and the whole text
        // when there is no space, as in "EndDrag".
        if (onCall)
            onCall(call.substr(0, call.find(' ')));
        // A parameter and not a member, so it can still be returned after the hook has deleted the
        // item.
        return answer;
    }
    bool Log(const std::string& call) { return Log(call, true); }

    std::string m_name;
    CallLog* m_log;
    std::vector<Waypoint> m_points;
    bool m_selected = false;
    int m_tolerance = 5;
    bool m_dragging = false;
    bool m_inserting = false;
    std::unique_ptr<RoutingContext> m_context;
};

// A drawing tool that records its calls and keeps the clicked points.
class FakeStencil : public CMapStencil {
public:
    // The log is not owned; shared with the items, it shows their calls and the tool's in one
    // order, the tool's lines starting with "stencil".
    explicit FakeStencil(CallLog* log = nullptr, int commandId = 33308) : m_log(log), m_command(commandId) {}

    Kind GetKind() const override { return Kind::Route; }
    void SetRouting(std::unique_ptr<IPathProfile> profile, CursorId readyCursor, CursorId busyCursor) override
    {
        // Only whether a profile came is kept; the profile itself is destroyed with the parameter.
        routed = profile != nullptr;
        ready = readyCursor;
        busy = busyCursor;
        Log("SetRouting");
    }
    COLORREF GetColor() override { return 0x0000FF; }
    bool DrawOverlay(CDC&, IMapServer*, bool*) override { return false; }
    bool Draw(CDC&, IMapServer*, bool*) override { return true; }
    bool IsIdle() override { return !m_drawing; }
    bool Begin(IMapServer*, CPoint point) override
    {
        // Starts the drawing without adding a point; points come from Click alone.
        m_drawing = true;
        Log("Begin " + PointText(point));
        return true;
    }
    bool Click(IMapServer*, CPoint point) override
    {
        points.push_back(point);
        Log("Click " + PointText(point));
        return true;
    }
    // Two clicked points are the least that make a line. Finish itself checks only that a drawing
    // is under way.
    bool CanFinish() override { return m_drawing && points.size() >= 2; }
    bool UndoPoint() override
    {
        // With no point left it returns false and logs nothing. Taking back the last point does
        // not end the drawing.
        if (points.empty())
            return false;
        points.pop_back();
        Log("UndoPoint");
        return true;
    }
    bool Move(IMapServer*, CPoint point) override
    {
        Log("Move " + PointText(point));
        return true;
    }
    bool Finish() override
    {
        if (!m_drawing)
            return false;
        // The count is logged before Reset clears the points. As the drawing is still on at that
        // moment, Reset logs as well: two clicks and a Finish leave "stencil Finish 2" and then
        // "stencil Reset".
        Log("Finish " + std::to_string(points.size()));
        Reset();
        return true;
    }
    void Reset() override
    {
        // Resetting an idle tool still clears the points but writes no line.
        if (m_drawing)
            Log("Reset");
        m_drawing = false;
        points.clear();
    }
    bool GetStatusText(std::wstring& out) override
    {
        // The length is fixed text; the number in brackets is the count of clicked points, so two
        // clicks give "0 m (2)".
        out = L"0 m (" + std::to_wstring(points.size()) + L")";
        return true;
    }
    CursorId GetCursor() override { return CursorId::RouteTool; }
    int GetCommandId() override { return m_command; }

    std::vector<CPoint> points;
    bool routed = false;
    CursorId ready = CursorId::Default;
    CursorId busy = CursorId::Default;

private:
    void Log(const std::string& call)
    {
        if (m_log)
            m_log->push_back("stencil " + call);
    }
    CallLog* m_log;
    int m_command;
    bool m_drawing = false;
};

} // namespace lvtest
