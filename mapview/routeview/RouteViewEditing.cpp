/*
 * Supports editing on the map in three ways that share the view and the document's settings. Mouse
 * positions are converted to geographic ones and pulled to the nearest enabled target, through a
 * callback registered with the snapping server. Routing profiles and their cursors are handed to
 * item drags, as a context object, and to the active drawing tool; StopRouting has to run before
 * the maps they use are closed. Leaving a drawing is settled by the escape setting or by asking
 * the user.
 */
#include "mapview/routeview/RouteViewEditing.h"

#include <limits>

#include "core/CAppDoc.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewBookmarks.h"
#include "mapview/routeview/detail/RouteViewHelpers.h"
#include "mapview/view/MapViewWindow.h"
#include "model/ui/PlaneGeometry.h"
#include "resources/MapViewImages.h"

using mapview::routeview::detail::IsValidPosition;

namespace {

constexpr wchar_t kKeepChanges[] = L"Would you like to keep changes?";
constexpr wchar_t kEndDrawing[] = L"End drawing";

} // namespace

RouteViewEditing::RouteViewEditing(CRouteMapView& view, CAppDoc& doc, const RouteViewBookmarks& bookmarks)
    : m_view(view), m_doc(doc), m_bookmarks(bookmarks),
      m_homeSize(mapview::routeview::detail::PngSize(kHomeImage))
{
    // Registers this object's address, so it must stay in place for as long as the snapping server
    // can call back.
    m_snapServer.SetCallback(&RouteViewEditing::SnapCallback, this);
}

// Bridges the plain function pointer to the method: `editing` is the `this` given to SetCallback
// in the constructor.
bool RouteViewEditing::SnapCallback(double x, double y, double* lon, double* lat, int flags, void* editing)
{
    return static_cast<RouteViewEditing*>(editing)->SnapToTargets(x, y, lon, lat, flags);
}

// Returns false only when the point itself does not convert. Without a target in reach it still
// returns true, and lon and lat keep the plain conversion.
bool RouteViewEditing::SnapToTargets(double x, double y, double* lon, double* lat, int flags)
{
    IMapServer* server = m_view.GetServer();
    if (!server->ClientToGeo(x, y, lon, lat, flags))
        return false;
    const Settings& settings = m_doc.GetSettings();
    const int snap = settings.m_MapMouseSnapFlags;
    if (snap == 0)
        return true;
    const CPoint point(static_cast<int>(x), static_cast<int>(y));
    // Squared pixel distances are compared, which gives the same order as real distances without a
    // square root. An offset of 3 and 4 pixels counts as 25.
    long long best = std::numeric_limits<int>::max();
    bool found = false;
    double target[2] = {0, 0};
    // A later candidate must be strictly nearer: ties keep the earlier one.
    const auto consider = [&](double tlon, double tlat, bool (*hit)(CPoint, CPoint, int, int), int tx,
                              int ty) {
        CPoint p;
        if (!server->GeoToClientPt(tlon, tlat, &p, 0) || !hit(point, p, tx, ty))
            return;
        const long long dx = p.x - point.x, dy = p.y - point.y;
        const long long d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = true;
            target[0] = tlon;
            target[1] = tlat;
        }
    };
    // Gives the radius test the four-argument shape `consider` expects; the second tolerance is
    // unused.
    const auto radius = [](CPoint a, CPoint b, int r, int) { return IsWithinRadius(a, b, r); };
    const int tolerance = m_view.GetHitTolerance();
    const double homeLon = m_view.GetOptions().homeLon, homeLat = m_view.GetOptions().homeLat;
    // Home is hit anywhere within half the icon's width and height, so a 24 by 24 picture reaches
    // 12 pixels each way. The other targets use the view's hit tolerance as a radius.
    if ((snap & 1) && settings.m_HomeShowIcon && IsValidPosition(homeLon, homeLat))
        consider(homeLon, homeLat, IsWithinTolerance, m_homeSize.cx / 2, m_homeSize.cy / 2);
    if (snap & 4) {
        double mlon = 0, mlat = 0;
        bool shown = false;
        m_view.GetMarker(&mlon, &mlat, &shown, nullptr);
        if (shown && IsValidPosition(mlon, mlat))
            consider(mlon, mlat, radius, tolerance, 0);
    }
    if (snap & 2) {
        for (CMapItem* item : m_view.GetItems()) {
            double position[2];
            if (item->IsSnapTarget() && item->GetPosition(position))
                consider(position[0], position[1], radius, tolerance, 0);
        }
    }
    if (snap & 16) {
        for (const MapBookmark& bookmark : m_bookmarks.GetBookmarks()) {
            // A bookmark of another map source is no target, even if its position is in sight.
            if (bookmark.kind == server->GetKind())
                consider(bookmark.state.m_lon, bookmark.state.m_lat, radius, tolerance, 0);
        }
    }
    if (found) {
        *lon = target[0];
        *lat = target[1];
    }
    return true;
}

// Returns null when the setting is outside 0 to 5, so callers must expect no context. The range
// check also guards the index into kProfileCursors.
std::unique_ptr<RoutingContext> RouteViewEditing::CreateDragContext()
{
    const int profile = m_doc.GetSettings().m_RoutingProfileType;
    if (profile < 0 || profile > 5)
        return nullptr;
    auto context = std::make_unique<RoutingContext>();
    context->profile = m_doc.CreatePathProfile();
    // Remembers the cursor shown now, or the default one without a window.
    context->previous = m_view.GetWindow() ? m_view.GetWindow()->GetCursor() : CursorId::Default;
    context->busy = kProfileCursors[static_cast<size_t>(profile)].busy;
    context->ready = kProfileCursors[static_cast<size_t>(profile)].ready;
    // The window is fetched at each call and not captured, so a missing window is simply passed
    // over. The context holds `this` and must not call back after this object is gone.
    context->setCursor = [this](CursorId id) {
        if (IMapViewWindow* window = m_view.GetWindow())
            window->SetCursor(id);
    };
    return context;
}

// With no drawing tool or a setting outside 0 to 5 nothing changes, and a tool keeps the routing
// it had.
void RouteViewEditing::ApplyRoutingProfile()
{
    const int profile = m_doc.GetSettings().m_RoutingProfileType;
    CMapStencil* stencil = m_view.GetStencil();
    if (!stencil || profile < 0 || profile > 5)
        return;
    const ProfileCursors& cursors = kProfileCursors[static_cast<size_t>(profile)];
    stencil->SetRouting(m_doc.CreatePathProfile(), cursors.ready, cursors.busy);
}

void RouteViewEditing::StopRouting()
{
    // Item drags re-route their legs on a worker, and so does a drawing tool: both stop
    // before the map set they route on closes.
    m_view.CancelTrack();
    if (m_view.IsDrawing() && m_view.GetStencil())
        m_view.GetStencil()->SetRouting(nullptr, CursorId::Default, CursorId::Default);
}

// Returns whether the mode may be left. Yes finishes the drawing first, No leaves without
// finishing it, and Cancel stays.
bool RouteViewEditing::ConfirmLeaveMode(int reason)
{
    if (!m_view.IsDrawing())
        return true;
    // Escape mode 1 leaves without finishing the drawing, mode 2 finishes it, and other values
    // fall through to the question, as other reasons do.
    if (reason == 1) {
        const int mode = m_doc.GetSettings().m_EscapeMode;
        if (mode == 1)
            return true;
        if (mode == 2) {
            m_view.FinishStencil();
            return true;
        }
    }
    IMainFrame* frame = m_doc.GetFrame();
    // Without a window to ask in, the drawing stays.
    const BoxAnswer answer =
        frame ? frame->MessageBox(kKeepChanges, kEndDrawing, BoxIcon::Question, BoxButtons::YesNoCancel)
              : BoxAnswer::Cancel;
    if (answer == BoxAnswer::Yes) {
        m_view.FinishStencil();
        return true;
    }
    return answer == BoxAnswer::No;
}
