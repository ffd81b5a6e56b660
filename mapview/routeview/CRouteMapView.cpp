#include "mapview/routeview/CRouteMapView.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/TrackOutline.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TextEncoding.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"
#include "platform/gui/PngResource.h"
#include "resources/BinaryMaps.h"
#include "resources/MapViewImages.h"

namespace {

constexpr COLORREF kOutlineColor = 0xBFBFBF;
constexpr wchar_t kNoMapsText[] = L"no maps found\nplease verify settings";
constexpr COLORREF kNoMapsColor = 0x808080;
// Borders are drawn only up to this many ground units per pixel.
constexpr double kBordersMaxUnits = 20000.0;
constexpr wchar_t kActiveServerKey[] = L"ActiveMapServer";
constexpr wchar_t kMapContextKey[] = L"MapContext";
constexpr wchar_t kOutOfMemory[] = L"Not enough memory to show map.\nZoom in or choose another map.";
constexpr wchar_t kKeepChanges[] = L"Would you like to keep changes?";
constexpr wchar_t kEndDrawing[] = L"End drawing";

bool IsValidPosition(double lon, double lat)
{
    return lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;
}

std::wstring ContextSection(const std::wstring& kind)
{
    return StrFormat(L"%s\\%s", CRouteMapView::kMapViewSection, kind.c_str());
}

// The width and height a PNG's header gives; (0, 0) for bytes that are no PNG.
CSize PngSize(int id)
{
    std::string_view png;
    if (!FindPngResource(id, png) || png.size() < 24 || png.substr(12, 4) != "IHDR")
        return CSize();
    const auto word = [&](size_t at) {
        int value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    return CSize(word(16), word(20));
}

} // namespace

// "lat,lon,scale,zoom,extra" as SaveMapContext writes it: five fields or nothing.
bool CRouteMapView::ParseMapContext(const std::wstring& text, MapViewState& state)
{
    std::vector<std::string> fields;
    std::string narrow = WideToUtf8(text);
    size_t start = 0;
    for (;;) {
        const size_t comma = narrow.find(',', start);
        fields.push_back(
            narrow.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 5)
        return false;
    const auto integer = [](const std::string& field, long long& value) {
        const char* begin = field.data();
        const char* end = begin + field.size();
        while (begin < end && *begin == ' ')
            ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, value);
        return ec == std::errc() && ptr == end;
    };
    double lat = 0, lon = 0, zoom = 0;
    long long scale = 0, extra = 0;
    if (!ParseDouble(Utf8ToWide(fields[0]), lat) || !ParseDouble(Utf8ToWide(fields[1]), lon) ||
        !integer(fields[2], scale) || !ParseDouble(Utf8ToWide(fields[3]), zoom) || !integer(fields[4], extra))
        return false;
    // ParseDouble takes finite numbers only; a position off the globe is as unreadable.
    if (!IsValidPosition(lon, lat) || scale < std::numeric_limits<int32_t>::min() ||
        scale > std::numeric_limits<int32_t>::max() || extra < 0 ||
        extra > std::numeric_limits<uint32_t>::max())
        return false;
    state.m_lat = lat;
    state.m_lon = lon;
    state.m_scale = static_cast<int32_t>(scale);
    state.m_zoom = zoom;
    state.m_extra = static_cast<int32_t>(static_cast<uint32_t>(extra));
    return true;
}

CRouteMapView::CRouteMapView(CAppDoc& doc) : m_doc(doc), m_factory(&MakeMapItem), m_ctrl(&doc)
{
    m_snapServer.SetCallback(&CRouteMapView::SnapCallback, this);
    SetSnapServer(&m_snapServer);
    for (const auto& [id, maxUnits] : {std::pair(kWorldCoastlines, std::numeric_limits<double>::max()),
                                       std::pair(kWorldBorders, kBordersMaxUnits)}) {
        auto outline = std::make_unique<TrackOutline>();
        if (LoadBinaryMap(id, *outline))
            m_worldServer.AddOutline(std::move(outline), 0, maxUnits, kOutlineColor);
        auto garminOutline = std::make_unique<TrackOutline>();
        if (LoadBinaryMap(id, *garminOutline))
            m_garminServer.AddOutline(std::move(garminOutline), 0, maxUnits, kOutlineColor);
    }
    m_garminServer.SetNoMapMessage(kNoMapsText, nullptr, kNoMapsColor);
    m_servers.push_back(&m_rasterServer);
    m_servers.push_back(&m_worldServer);
    m_servers.push_back(&m_garminServer);
    m_rasterServer.SetMessage(kNoMapsText, nullptr, kNoMapsColor);
    m_rasterServer.SetRouteServer(&m_garminServer);
    m_messageFont.CreateFontIndirect(GetMessageLogFont());
    m_bFocusRect = true;
    m_homeSize = PngSize(kHomeImage);
    m_profileIconWidth = PngSize(kRoutingProfileIcons).cx / kRoutingProfileIconCount;
    RegisterCommands();
    RegisterShadingCommands();
}

CRouteMapView::~CRouteMapView()
{
    SetWindow(nullptr);
    RemoveAllItems();
}

void CRouteMapView::SetDocCtrl(IDocCtrl* ctrl)
{
    m_ctrl = ctrl ? ctrl : &m_doc;
}

void CRouteMapView::AddMapServer(IMapServer* server)
{
    if (!server || std::find(m_servers.begin(), m_servers.end(), server) != m_servers.end())
        return;
    // One server per kind: a second one takes the first one's place (a test's stand-in).
    for (IMapServer*& listed : m_servers) {
        if (listed->GetKind() == server->GetKind()) {
            if (m_pServer == listed)
                SetServer(server);
            listed = server;
            return;
        }
    }
    if (server->GetKind() == kTop50MapServerKind)
        m_servers.insert(std::find(m_servers.begin(), m_servers.end(), &m_worldServer), server);
    else
        m_servers.push_back(server);
}

IMapServer* CRouteMapView::FindServer(const wchar_t* kind) const
{
    for (IMapServer* server : m_servers) {
        if (server->GetKind() == kind)
            return server;
    }
    return nullptr;
}

bool CRouteMapView::IsGarminCurrent() const
{
    return m_pServer->GetKind() == kGarminMapServerKind;
}

bool CRouteMapView::SwitchServer(IMapServer* server, bool keepCentre)
{
    if (!server)
        return false;
    double lon = 0, lat = 0;
    const bool centre = keepCentre && m_pServer->GetCenter(&lon, &lat);
    SetServer(server);
    if (centre)
        server->MoveTo(lon, lat);
    Invalidate();
    return true;
}

void CRouteMapView::RestoreMapContext(bool restoreMap, bool restoreMapPos)
{
    if (restoreMapPos) {
        for (IMapServer* server : m_servers) {
            MapViewState state;
            if (!server->GetViewState(state))
                continue;
            const std::wstring text =
                ProfileGetString(ContextSection(server->GetKind()), kMapContextKey, L"");
            if (ParseMapContext(text, state))
                server->SetViewState(state);
        }
    }
    IMapServer* chosen = nullptr;
    if (restoreMap && ProfileGetInt(L"Settings", L"StartupRestoreMap", 0) != 0) {
        const std::wstring kind = ProfileGetString(kMapViewSection, kActiveServerKey, L"");
        for (IMapServer* server : m_servers) {
            if (server->GetKind() == kind) {
                chosen = server;
                break;
            }
        }
    }
    SetServer(chosen ? chosen : &m_worldServer);
}

void CRouteMapView::SaveMapContext()
{
    ProfileWriteString(kMapViewSection, kActiveServerKey, m_pServer->GetKind());
    for (IMapServer* server : m_servers) {
        MapViewState state;
        if (!server->GetViewState(state))
            continue;
        // The C locale's numbers whatever the user's, the extra word as unsigned.
        const std::wstring text =
            StrFormat(L"%lf,%lf,%li,%lf,%Iu", state.m_lat, state.m_lon, static_cast<long>(state.m_scale),
                      state.m_zoom, static_cast<size_t>(static_cast<uint32_t>(state.m_extra)));
        ProfileWriteString(ContextSection(server->GetKind()), kMapContextKey, text);
    }
}

void CRouteMapView::OnDestroy()
{
    StopLiveTracking();
    if (m_bInitialised) {
        SaveMapContext();
        SaveBookmarks();
    }
}

bool CRouteMapView::SnapCallback(double x, double y, double* lon, double* lat, int flags, void* view)
{
    return static_cast<CRouteMapView*>(view)->SnapToTargets(x, y, lon, lat, flags);
}

bool CRouteMapView::SnapToTargets(double x, double y, double* lon, double* lat, int flags)
{
    if (!m_pServer->ClientToGeo(x, y, lon, lat, flags))
        return false;
    const Settings& settings = m_doc.GetSettings();
    const int snap = settings.m_MapMouseSnapFlags;
    if (snap == 0)
        return true;
    const CPoint point(static_cast<int>(x), static_cast<int>(y));
    long long best = std::numeric_limits<int>::max();
    bool found = false;
    double target[2] = {0, 0};
    // A later candidate must be strictly nearer: ties keep the earlier one.
    const auto consider = [&](double tlon, double tlat, bool (*hit)(CPoint, CPoint, int, int), int tx,
                              int ty) {
        CPoint p;
        if (!m_pServer->GeoToClientPt(tlon, tlat, &p, 0) || !hit(point, p, tx, ty))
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
    const auto radius = [](CPoint a, CPoint b, int r, int) { return IsWithinRadius(a, b, r); };
    const int tolerance = GetHitTolerance();
    if ((snap & 1) && settings.m_HomeShowIcon && IsValidPosition(m_dHomeLon, m_dHomeLat))
        consider(m_dHomeLon, m_dHomeLat, IsWithinTolerance, m_homeSize.cx / 2, m_homeSize.cy / 2);
    if (snap & 4) {
        double mlon = 0, mlat = 0;
        bool shown = false;
        GetMarker(&mlon, &mlat, &shown, nullptr);
        if (shown && IsValidPosition(mlon, mlat))
            consider(mlon, mlat, radius, tolerance, 0);
    }
    if (snap & 2) {
        for (CMapItem* item : GetItems()) {
            double position[2];
            if (item->IsSnapTarget() && item->GetPosition(position))
                consider(position[0], position[1], radius, tolerance, 0);
        }
    }
    if (snap & 16) {
        for (const MapBookmark& bookmark : m_bookmarks) {
            if (bookmark.kind == m_pServer->GetKind())
                consider(bookmark.state.m_lon, bookmark.state.m_lat, radius, tolerance, 0);
        }
    }
    if (found) {
        *lon = target[0];
        *lat = target[1];
    }
    return true;
}

std::unique_ptr<RoutingContext> CRouteMapView::CreateDragContext()
{
    const int profile = m_doc.GetSettings().m_RoutingProfileType;
    if (profile < 0 || profile > 5)
        return nullptr;
    auto context = std::make_unique<RoutingContext>();
    context->profile = m_doc.CreatePathProfile();
    context->previous = GetWindow() ? GetWindow()->GetCursor() : CursorId::Default;
    context->busy = kProfileCursors[static_cast<size_t>(profile)].busy;
    context->ready = kProfileCursors[static_cast<size_t>(profile)].ready;
    context->setCursor = [this](CursorId id) {
        if (IMapViewWindow* window = GetWindow())
            window->SetCursor(id);
    };
    return context;
}

void CRouteMapView::ApplyRoutingProfile()
{
    const int profile = m_doc.GetSettings().m_RoutingProfileType;
    if (!GetStencil() || profile < 0 || profile > 5)
        return;
    const ProfileCursors& cursors = kProfileCursors[static_cast<size_t>(profile)];
    GetStencil()->SetRouting(m_doc.CreatePathProfile(), cursors.ready, cursors.busy);
}

bool CRouteMapView::BeginStencil(CPoint point)
{
    ApplyRoutingProfile();
    return CMapView::BeginStencil(point);
}

bool CRouteMapView::ConfirmLeaveMode(int reason)
{
    if (!m_bDrawing)
        return true;
    if (reason == 1) {
        const int mode = m_doc.GetSettings().m_EscapeMode;
        if (mode == 1)
            return true;
        if (mode == 2) {
            FinishStencil();
            return true;
        }
    }
    IMainFrame* frame = m_doc.GetFrame();
    // Without a window to ask in, the drawing stays.
    const BoxAnswer answer =
        frame ? frame->MessageBox(kKeepChanges, kEndDrawing, BoxIcon::Question, BoxButtons::YesNoCancel)
              : BoxAnswer::Cancel;
    if (answer == BoxAnswer::Yes) {
        FinishStencil();
        return true;
    }
    return answer == BoxAnswer::No;
}

bool CRouteMapView::AreOverlaysShown() const
{
    return CMapView::AreOverlaysShown() && !IsGarminCurrent();
}

MapSymbolServer* CRouteMapView::GetSymbolServer()
{
    return m_doc.GetSettings().m_SymbolsShow ? &m_symbols : nullptr;
}

void CRouteMapView::OnStencilBegin()
{
    m_doc.BroadcastUpdate(this, UpdateCode::MapOperationBegin, nullptr);
}

void CRouteMapView::OnStencilEnd()
{
    m_doc.BroadcastUpdate(this, UpdateCode::MapOperationEnd, nullptr);
}

bool CRouteMapView::IsPrintFitToPages()
{
    return m_doc.GetSettings().m_PrintMapPreserveAspectRatio;
}

CSize CRouteMapView::GetPrintPages()
{
    const Settings& settings = m_doc.GetSettings();
    return CSize(std::max(settings.m_PrintMapTilesX, 1), std::max(settings.m_PrintMapTilesY, 1));
}

bool CRouteMapView::GetTooltipText(CPoint point, std::wstring& text)
{
    text.clear();
    return m_doc.GetSettings().m_MapTipsShow && m_pServer->GetTooltip(&point, text);
}

void CRouteMapView::DrawImage(CDC& dc, int id, std::unique_ptr<CBitmap>& image, CPoint centre)
{
    std::string_view png;
    if (!image && FindPngResource(id, png))
        LoadPngResource(dc, png, image);
    if (!image)
        return;
    std::unique_ptr<CDC> source = dc.CreateCompatibleDC();
    if (!source)
        return;
    CBitmap* old = source->SelectBitmap(image.get());
    const int w = image->GetWidth(), h = image->GetHeight();
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc.AlphaBlend(centre.x - w / 2, centre.y - h / 2, w, h, source.get(), 0, 0, w, h, blend);
    source->SelectBitmap(old);
}

void CRouteMapView::DrawAfterMap(CDC& dc)
{
    CPoint point;
    if (m_bPrinting || !m_doc.GetSettings().m_HomeShowIcon || !IsValidPosition(m_dHomeLon, m_dHomeLat) ||
        !m_pServer->GeoToClientPt(m_dHomeLon, m_dHomeLat, &point, 0))
        return;
    DrawImage(dc, kHomeImage, m_homeImage, point);
}

void CRouteMapView::DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending)
{
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectFont(&m_messageFont);
    CMapView::DrawItems(dc, mask, server, pending);
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
}

bool CRouteMapView::DrawDecorations(CDC& dc)
{
    // The flag stands on the point: its left edge at x - 1, its foot at y.
    const CSize flag = PngSize(kBookmarkImage);
    for (const MapBookmark& bookmark : m_bookmarks) {
        CPoint point;
        if (!m_bPrinting && bookmark.kind == m_pServer->GetKind() &&
            m_pServer->GeoToClientPt(bookmark.state.m_lon, bookmark.state.m_lat, &point, 0))
            DrawImage(dc, kBookmarkImage, m_bookmarkImage,
                      CPoint(point.x - 1 + flag.cx / 2, point.y - flag.cy + 1 + flag.cy / 2));
    }
    return CMapView::DrawDecorations(dc);
}

void CRouteMapView::OnDrawOutOfMemory(CDC& dc)
{
    const CRect& client = *m_pServer->GetClientRect();
    CRect text(0, 0, 0, 0);
    dc.DrawText(kOutOfMemory, text, DT_CALCRECT);
    text.OffsetRect((client.left + client.right - text.Width()) / 2 - text.left,
                    (client.top + client.bottom - text.Height()) / 2 - text.top);
    dc.DrawText(kOutOfMemory, text, DT_CENTER);
}
