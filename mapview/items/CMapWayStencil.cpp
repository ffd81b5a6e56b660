/*
 * Runs the drawing of a polyline as a state machine shared by the user-interface thread and one
 * routing worker. Begin starts a drawing, Move tracks the mouse and may start a search, Click
 * appends either the mouse position or the finished route, and EndDrawing or Reset ends it. The
 * worker publishes its result by changing m_state under m_lock, and the next Move, Click or Draw
 * picks it up. User-interface code that changes the points first calls StopRouting, without
 * holding the lock, because the worker needs that lock to end.
 */
#include "mapview/items/CMapWayStencil.h"

#include "core/services/IDocCtrl.h"
#include "core/services/IMapServer.h"
#include "mapview/items/LineMarks.h"
#include "model/items/NoValue.h"
#include "model/series/DistanceAccumulator.h"
#include "model/text/Format.h"
#include "model/text/UnitSystem.h"
#include "model/text/VersionInfo.h"
#include "platform/Accel.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessageBox.h"
#include "resources/StringTable.h"

namespace {

constexpr COLORREF kRed = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;

// The sum of the steps along the points by the method.
double LengthAlong(const std::vector<CMapWayStencil::LonLat>& points, int method)
{
    DistanceAccumulator steps(method);
    double length = 0;
    for (const auto& p : points)
        length += steps.Add(p[0], p[1]);
    return length;
}

} // namespace

CMapWayStencil::CMapWayStencil(IDocCtrl* doc, CursorId cursor, int commandId)
    : m_doc(doc), m_normal(cursor), m_ready(cursor), m_busy(cursor), m_current(cursor), m_shown(cursor),
      m_commandId(commandId)
{
}

CMapWayStencil::~CMapWayStencil()
{
    // The worker uses this object and a raw pointer to the profile, so it has to end before either
    // goes away.
    StopRouting();
    std::lock_guard<std::mutex> guard(m_lock);
    m_route.clear();
    m_profile.reset();
}

COLORREF CMapWayStencil::ResolveColor(uint32_t own, uint32_t fallback)
{
    if (own != kDefaultColor)
        return own;
    return fallback != kDefaultColor ? fallback : kRed;
}

void CMapWayStencil::SetRouting(std::unique_ptr<IPathProfile> profile, CursorId ready, CursorId busy)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The running search holds the old profile: the new one is dropped.
    if (m_state == kRouting)
        return;
    // Replacing the profile frees the old one. The lock keeps the state from leaving or entering a
    // search between the check and this line.
    m_profile = std::move(profile);
    m_ready = ready;
    m_busy = busy;
}

bool CMapWayStencil::Begin(IMapServer* server, CPoint point)
{
    // A finished drawing must have gone through Reset, which brings the state back to kOff.
    if (m_drawing || m_state != kOff || !server)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_drawnLength = 0;
        m_points.clear();
        if (!server->ClientToGeoPt(&point, &m_press[0], &m_press[1], 0))
            return false;
    }
    // The press only sets the mouse position; the first point is added by Click.
    m_mouse = m_press;
    m_drawing = true;
    m_state = kDrawing;
    return true;
}

bool CMapWayStencil::Click(IMapServer* server, CPoint point)
{
    if (!m_drawing)
        return false;
    // Runs first because it may open a box with its own event loop. A search still running is then
    // cancelled, while a route already published survives StopRouting and can be appended below.
    ReportRoutingError();
    StopRouting();
    LonLat clicked;
    if (!server || !server->ClientToGeoPt(&point, &clicked[0], &clicked[1], 0))
        return true;
    m_mouse = clicked;
    LonLat anchor;
    if (m_points.empty() && GetAnchor(anchor)) {
        // The first click only anchors a continued object at its end.
        m_points.push_back(anchor);
        UpdateLength();
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state == kRouteReady) {
            size_t first = 0;
            // A route that starts exactly at the last point would store it twice, so its first
            // point is skipped: A, B plus route B, C, D gives A, B, C, D.
            if (!m_route.empty() && !m_points.empty() && m_route.front() == m_points.back())
                first = 1;
            m_points.insert(m_points.end(), m_route.begin() + static_cast<std::ptrdiff_t>(first),
                            m_route.end());
        } else {
            m_points.push_back(m_mouse);
        }
    }
    UpdateLength();
    DropRoute();
    m_state = kDrawing;
    UpdateCursor();
    return true;
}

bool CMapWayStencil::CanFinish()
{
    // Neither the mouse position nor a ready route counts. For a continued object the anchor is
    // one of the two, so one more point is needed.
    return m_drawing && m_points.size() >= 2;
}

bool CMapWayStencil::UndoPoint()
{
    if (!m_drawing)
        return false;
    ReportRoutingError();
    StopRouting();
    // A pending route starts at the last point, so it is dropped even when no point is removed.
    DropRoute();
    m_state = kDrawing;
    UpdateCursor();
    // The first point stays: 3 points become 2, but 1 stays 1 and the answer is false.
    if (m_points.size() <= 1)
        return false;
    m_points.pop_back();
    UpdateLength();
    return true;
}

bool CMapWayStencil::Move(IMapServer* server, CPoint point)
{
    if (!m_drawing)
        return false;
    ReportRoutingError();
    LonLat moved;
    if (!server || !server->ClientToGeoPt(&point, &moved[0], &moved[1], 0))
        return false;
    const bool wanted = WantsRouting();
    // With the mouse unmoved and the keys still held, a running search goes on. Otherwise it is
    // cancelled and waited for before the lock is taken; waiting inside the lock would deadlock
    // with a worker about to publish.
    if (moved != m_mouse || !wanted)
        StopRouting();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        switch (m_state.load()) {
        case kDrawing:
            m_mouse = moved;
            // The lock is still held here, so the new worker blocks at its first step until this
            // move is complete and then reads the new mouse position.
            if (wanted)
                StartRouting(server);
            break;
        case kRouting:
            break;
        // A ready route stays as long as the keys are held and the mouse is at the same position.
        case kRouteReady:
            if (!wanted) {
                DropRoute();
                m_state = kDrawing;
            } else if (moved != m_mouse) {
                DropRoute();
                m_mouse = moved;
                StartRouting(server);
            }
            break;
        default:
            m_mouse = moved;
            break;
        }
    }
    UpdateCursor();
    return true;
}

void CMapWayStencil::Reset()
{
    // The failure is reported and the worker ended before the state is cleared. The points
    // themselves remain until Begin clears them.
    ReportRoutingError();
    StopRouting();
    DropRoute();
    m_state = kOff;
    m_drawing = false;
    UpdateCursor();
    DropContinued();
}

std::vector<CMapWayStencil::LonLat> CMapWayStencil::EndDrawing()
{
    std::vector<LonLat> points;
    if (!m_drawing)
        return points;
    // Cleared before StopRouting, which then sets kOff instead of kDrawing. A ready route is not
    // added to the points, and its state lasts until Reset.
    m_drawing = false;
    StopRouting();
    points.swap(m_points);
    return points;
}

bool CMapWayStencil::GetStatusText(std::wstring& out)
{
    if (!m_drawing)
        return false;
    ReportRoutingError();
    const int method = m_doc ? m_doc->GetMethod() : 0;
    int count = 0;
    double length = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        count = static_cast<int>(m_points.size());
        length = m_drawnLength;
        const bool routed = m_state == kRouteReady && !m_route.empty();
        if (!m_points.empty()) {
            DistanceAccumulator steps(method);
            double extra = steps.Add(m_points.back()[0], m_points.back()[1]);
            // Only the joins are measured here: last point to route start, then, after Restart,
            // route end to mouse. The route's own length is already in m_routedLength. With 3
            // clicked and 10 routed points the count is 13.
            if (routed) {
                extra += steps.Add(m_route.front()[0], m_route.front()[1]);
                steps.Restart();
                extra += steps.Add(m_route.back()[0], m_route.back()[1]);
                length += m_routedLength;
                count += static_cast<int>(m_route.size());
            }
            extra += steps.Add(m_mouse[0], m_mouse[1]);
            length += extra;
        }
    }
    const UnitSystem units(m_doc ? m_doc->GetSystemOfMeasurement() : 0);
    out = StrFormat(L"%s (%i)", units.FormatDistance(GetBaseLength() + length, 3).c_str(), count);
    return true;
}

bool CMapWayStencil::Draw(CDC& dc, IMapServer* server, bool* pending)
{
    if (!m_drawing || !server)
        return false;
    // The worker changes only the state, so the cursor catches up here on the drawing thread.
    UpdateCursor();
    CPen line(PS_SOLID, kLineWidth, GetColor());
    CPen* oldPen = dc.SelectObject(&line);
    const int state = m_state.load();
    // A caller that passes pending can repaint later, so the path is drawn now without the route
    // and another pass is requested.
    if (state == kRouting && pending) {
        DrawPath(dc, server);
        *pending = true;
    } else if (state == kRouting) {
        // No later repaint comes: the route is waited for.
        WaitForRouting();
        DrawPath(dc, server);
    } else {
        if (state == kRoutingFailed && pending)
            *pending = true;
        DrawPath(dc, server);
    }
    CPen thin(PS_SOLID, 1, GetColor());
    CBrush white(kWhite);
    // The vertices get a thin outline and white fill, over the thick path drawn before.
    dc.SelectObject(&thin);
    CBrush* oldBrush = dc.SelectObject(&white);
    DrawVertices(dc, server);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return true;
}

void CMapWayStencil::DrawPath(CDC& dc, IMapServer* server)
{
    std::vector<CPoint> client;
    {
        // The coordinates are copied under the lock and drawn after it is released, so the worker
        // is not held up by painting.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_points.empty())
            return;
        client.reserve(m_points.size() + m_route.size() + 1);
        const auto add = [&](const LonLat& p) {
            CPoint c;
            // A point that cannot be converted is left out, which joins its neighbours directly.
            if (server->GeoToClientPt(p[0], p[1], &c, 1))
                client.push_back(c);
        };
        for (const LonLat& p : m_points)
            add(p);
        if (m_state == kRouteReady) {
            for (const LonLat& p : m_route)
                add(p);
        }
        CPoint mouse(0, 0);
        server->GeoToClientPt(m_mouse[0], m_mouse[1], &mouse, 1);
        // The mouse ends the path, so a single clicked point already gives a line to it.
        client.push_back(mouse);
    }
    DrawPolyline(dc, server, client.data(), static_cast<int>(client.size()));
    if (m_doc && m_doc->GetDirectionalArrowsShow()) {
        CPen arrows(PS_SOLID, 0, GetColor());
        CPen* old = dc.SelectObject(&arrows);
        LineMarkCarry carry;
        DrawDirectionArrows(dc, *server, client.data(), static_cast<int>(client.size()), false, carry);
        dc.SelectObject(old);
    }
}

void CMapWayStencil::DrawVertices(CDC& dc, IMapServer* server)
{
    // Starts far outside the usual view so that the first vertex is not taken for a near
    // duplicate.
    CPoint last(-1000, -1000);
    for (const LonLat& p : m_points) {
        CPoint c;
        if (!server->GeoToClientPt(p[0], p[1], &c, 0))
            continue;
        // Compares with the last vertex drawn, not the last one seen. At x = 100, 102, 104 on one
        // row, 102 is skipped and 104 is drawn.
        if (std::abs(c.x - last.x) > 2 || std::abs(c.y - last.y) > 2) {
            DrawVertex(dc, c);
            last = c;
        }
    }
}

bool CMapWayStencil::UpdateLength()
{
    if (m_points.empty())
        return false;
    m_drawnLength = LengthAlong(m_points, m_doc ? m_doc->GetMethod() : 0);
    return true;
}

// Takes no lock, since Move calls it with the lock held and std::mutex is not recursive. Other
// callers stop the worker first. The caller sets the state.
void CMapWayStencil::DropRoute()
{
    m_route.clear();
    m_failedStatus = -1;
    m_routedLength = 0;
    m_current = m_normal;
}

bool CMapWayStencil::WantsRouting() const
{
    // A negative key state means the key is down. The last point is the route's start, so there
    // must be one.
    return m_profile && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && !m_points.empty();
}

// Move calls this with the lock held. That is why it takes no lock itself and why it must not wait
// for a worker that is still searching.
void CMapWayStencil::StartRouting(IMapServer* server)
{
    if (m_worker.IsHeld()) {
        // A worker that published its result ends without the lock: let it go first.
        if (m_state == kRouting)
            return;
        m_worker.Wait(WorkerThread::kInfinite);
    }
    // Cleared only once the former worker has ended, or that one would miss its cancellation.
    m_cancel = false;
    m_server = server;
    // Stored for the worker, which then measures the route without asking the document.
    m_method = m_doc ? m_doc->GetMethod() : 0;
    // Set before the start because the worker publishes only while the state is kRouting. If no
    // thread starts, the tool goes back to plain drawing.
    m_state = kRouting;
    if (!m_worker.Start([this](std::stop_token) { RoutingThread(); }))
        m_state = kDrawing;
}

void CMapWayStencil::RoutingThread()
{
    double from[2];
    double to[2];
    IMapServer* server = nullptr;
    const IPathProfile* profile = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_profile || !m_server || m_points.empty()) {
            m_state = kDrawing;
            return;
        }
        // Points hold longitude first, while the search takes latitude first: {10.5, 50.2} is
        // passed as {50.2, 10.5}.
        from[0] = m_points.back()[1];
        from[1] = m_points.back()[0];
        to[0] = m_mouse[1];
        to[1] = m_mouse[0];
        server = m_server;
        profile = m_profile.get();
        m_route.clear();
        m_failedStatus = -1;
    }
    // Runs without the lock, so painting goes on during the search. The profile pointer stays
    // valid because SetRouting refuses a change in this state.
    RouteAnswer answer = server->ComputeRoute(from, to, profile, &CMapWayStencil::ContinueRouting, this);
    std::vector<LonLat> points;
    if (answer.offer) {
        const unsigned count = answer.offer->GetCount();
        points.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            double lat = 0, lon = 0;
            if (answer.offer->GetPoint(i, &lat, &lon))
                points.push_back({lon, lat});
        }
    }
    const double length = LengthAlong(points, m_method);
    std::lock_guard<std::mutex> guard(m_lock);
    if (answer.offer) {
        // A route that arrives after cancellation is discarded, and the state falls back to
        // kDrawing.
        if (m_state == kRouting && !m_cancel) {
            m_route = std::move(points);
            m_routedLength = length;
            m_state = kRouteReady;
        } else if (m_state == kRouting) {
            m_state = kDrawing;
        }
    } else if (m_state == kRouting) {
        m_failedStatus = static_cast<int>(answer.status);
        m_state = kRoutingFailed;
    }
}

bool CMapWayStencil::ContinueRouting(int, int, void* stencil)
{
    // The search gets false once StopRouting has set the flag.
    return !static_cast<CMapWayStencil*>(stencil)->m_cancel.load();
}

// Call without the lock: the worker takes it to publish, and this method takes it afterwards.
void CMapWayStencil::StopRouting()
{
    if (m_worker.IsHeld()) {
        m_cancel = true;
        m_worker.Wait(WorkerThread::kInfinite);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // A ready route is kept for Click. A failure is discarded here, so a cancelled search raises
    // no message.
    if (m_state != kRouteReady)
        m_state = m_drawing ? kDrawing : kOff;
}

void CMapWayStencil::WaitForRouting()
{
    if (m_worker.IsHeld())
        m_worker.Wait(WorkerThread::kInfinite);
}

void CMapWayStencil::ReportRoutingError()
{
    int status = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state != kRoutingFailed)
            return;
        status = m_failedStatus;
        // The state is cleared before the box opens, so calls made from the box's event loop find
        // nothing left to report.
        m_failedStatus = -1;
        m_state = m_drawing ? kDrawing : kOff;
    }
    // The worker set the state last and ends without the lock.
    WaitForRouting();
    int text = 0;
    if (status == static_cast<int>(RouteStatus::NoRoutingData))
        text = kNoRoutingDataText;
    else if (status == static_cast<int>(RouteStatus::OutOfMemory))
        text = kOutOfMemoryText;
    // Any other status clears the failure without a message.
    if (text)
        MessageBox(nullptr, LoadStringResource(text), GetAppName(), MB_OK | MB_ICONWARNING);
}

void CMapWayStencil::UpdateCursor()
{
    const int state = m_state.load();
    m_current = state == kRouting ? m_busy : state == kRouteReady ? m_ready : m_normal;
    // The sink hears changes only. Both values start as the normal cursor, so its first call comes
    // when a search or a ready route changes it.
    if (m_current == m_shown)
        return;
    m_shown = m_current;
    if (m_cursorSink)
        m_cursorSink(m_current);
}
