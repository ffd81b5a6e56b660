// A drawing tool that draws a polyline point by point: each release adds the mouse
// position; with Ctrl held (Shift up) and a routing profile set, a worker computes a route
// from the last point to the mouse, and the next click appends the routed points instead.
// The route and track tools make their object from the points; this class holds all that
// the two share, including the anchor at the end of a continued object.
//
// Threads: the worker takes the lock only to read its endpoints and to publish its
// result; the user-interface thread waits for it (cancel flag set) before it touches the
// points. A failed search is shown once, at the user's next action, in a box opened after
// the lock is released (the box's event loop repaints the tool, which takes the lock).
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "garmin/img/routing/RouteOffer.h"
#include "mapview/items/CMapStencil.h"
#include "model/WorkerThread.h"

class IDocCtrl;

class CMapWayStencil : public CMapStencil {
public:
    enum RoutingState : int { kOff = 0, kDrawing = 1, kRouting = 2, kRouteReady = 3, kRoutingFailed = 4 };
    // The strings of a failure for lack of routing data (status 0) and of memory (1).
    static constexpr int kNoRoutingDataText = 304;
    static constexpr int kOutOfMemoryText = 305;
    static constexpr int kLineWidth = 3;

    using LonLat = std::array<double, 2>;

    CMapWayStencil(IDocCtrl* doc, CursorId cursor, int commandId);
    ~CMapWayStencil() override;
    CMapWayStencil(const CMapWayStencil&) = delete;
    CMapWayStencil& operator=(const CMapWayStencil&) = delete;

    void SetRouting(std::unique_ptr<IPathProfile> profile, CursorId ready, CursorId busy) override;
    bool DrawOverlay(CDC&, IMapServer*, bool*) override { return false; }
    bool Draw(CDC& dc, IMapServer* server, bool* pending) override;
    bool IsIdle() override { return !m_drawing; }
    bool Begin(IMapServer* server, CPoint point) override;
    bool Click(IMapServer* server, CPoint point) override;
    bool CanFinish() override;
    bool UndoPoint() override;
    bool Move(IMapServer* server, CPoint point) override;
    void Reset() override;
    bool GetStatusText(std::wstring& out) override;
    CursorId GetCursor() override { return m_current; }
    int GetCommandId() override { return m_commandId; }

    // Where the tool shows its cursor as routing starts and ends; may be empty.
    void SetCursorSink(std::function<void(CursorId)> sink) { m_cursorSink = std::move(sink); }
    int GetRoutingState() const { return m_state.load(); }
    // The clicked points; only while no search runs.
    const std::vector<LonLat>& GetPoints() const { return m_points; }
    LonLat GetMousePosition() const { return m_mouse; }
    double GetDrawnLength() const { return m_drawnLength; }
    double GetRoutedLength() const { return m_routedLength; }
    // Waits for a running search to end on its own (not cancelled).
    void WaitForRouting();

protected:
    virtual void DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count) = 0;
    virtual void DrawVertex(CDC& dc, const CPoint& point) = 0;
    // The length of the continued object, counted in the status.
    virtual double GetBaseLength() const { return 0; }
    // The continued object's last point, at which the first click anchors the drawing;
    // false for a new object or one without points.
    virtual bool GetAnchor(LonLat&) const { return false; }
    virtual void DropContinued() {}

    bool IsDrawing() const { return m_drawing; }
    // Takes the points and leaves the tool as Reset does; empty when not drawing.
    std::vector<LonLat> EndDrawing();
    // A colour of the object, else the document's default, else red (0xFF000000 is the
    // default at both steps).
    static COLORREF ResolveColor(uint32_t own, uint32_t fallback);

    IDocCtrl* m_doc;

private:
    void DrawVertices(CDC& dc, IMapServer* server);
    void DrawPath(CDC& dc, IMapServer* server);
    bool UpdateLength();
    void DropRoute();
    bool WantsRouting() const;
    void StartRouting(IMapServer* server);
    void StopRouting();
    void ReportRoutingError();
    void UpdateCursor();
    void RoutingThread();
    static bool ContinueRouting(int, int, void* stencil);

    CursorId m_normal;
    CursorId m_ready;
    CursorId m_busy;
    CursorId m_current;
    CursorId m_shown;
    int m_commandId;
    bool m_drawing = false;
    std::vector<LonLat> m_points;
    LonLat m_press = {0, 0};
    LonLat m_mouse = {0, 0};
    double m_drawnLength = 0;
    double m_routedLength = 0;
    int m_method = 0;
    std::unique_ptr<IPathProfile> m_profile;
    std::mutex m_lock;
    std::atomic<int> m_state{kOff};
    WorkerThread m_worker;
    // The routed points (lon, lat) when the state is 3; the status when it is 4.
    std::vector<LonLat> m_route;
    int m_failedStatus = -1;
    IMapServer* m_server = nullptr;
    std::atomic<bool> m_cancel{false};
    std::function<void(CursorId)> m_cursorSink;
};
