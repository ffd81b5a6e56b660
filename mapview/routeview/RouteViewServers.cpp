/*
 * Keeps the route map view's list of map servers, puts the current one into the view and carries
 * positions and settings to them. The constructor lists the raster, world and Garmin servers held
 * here, and AddMapServer can replace one by another of its kind. RestoreMapContext reads saved
 * positions from the profile and chooses the server to show; SaveMapContext writes the same
 * entries back. Methods that ask which map is current go through the view's server, so one must be
 * set before they run.
 */
#include "mapview/routeview/RouteViewServers.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"
#include "core/services/AppConstants.h"
#include "garmin/img/GarminMapPathList.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/detail/RouteViewHelpers.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/TrackOutline.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayer.h"
#include "resources/BinaryMaps.h"
#include "resources/CommandIds.h"

using mapview::routeview::detail::IsValidPosition;

namespace {

constexpr COLORREF kOutlineColor = 0xBFBFBF;
constexpr wchar_t kNoMapsText[] = L"no maps found\nplease verify settings";
constexpr COLORREF kNoMapsColor = 0x808080;
// Borders are drawn only up to this many ground units per pixel.
constexpr double kBordersMaxUnits = 20000.0;
constexpr wchar_t kActiveServerKey[] = L"ActiveMapServer";
constexpr wchar_t kMapContextKey[] = L"MapContext";

std::wstring ContextSection(const std::wstring& kind)
{
    return StrFormat(L"%s\\%s", CRouteMapView::kMapViewSection, kind.c_str());
}

} // namespace

RouteViewServers::RouteViewServers(CRouteMapView& view, CAppDoc& doc) : m_view(view), m_doc(doc)
{
    // Each outline is loaded twice because each server takes ownership of its own copy. Coastlines
    // have no upper limit, borders stop at 20000 units per pixel, and an outline that fails to
    // load is left out.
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
}

// "lat,lon,scale,zoom,extra" as SaveMapContext writes it: five fields or nothing.
bool RouteViewServers::ParseMapContext(const std::wstring& text, MapViewState& state)
{
    std::vector<std::string> fields;
    std::string narrow = WideToUtf8(text);
    size_t start = 0;
    // Splits at every comma and keeps empty fields: "51.5,7.25,50000,1,0" gives five, a trailing
    // comma makes a sixth and an empty text gives one, so the last two are refused below.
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
    // Leading blanks are skipped, then the whole field must be digits with an optional minus:
    // "12a", "+5", an empty field and a number too big for long long all fail.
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
    // Written only after all checks have passed, so a refused text leaves the caller's state as it
    // was. The extra word 4294967295 becomes -1 in m_extra.
    state.m_lat = lat;
    state.m_lon = lon;
    state.m_scale = static_cast<int32_t>(scale);
    state.m_zoom = zoom;
    state.m_extra = static_cast<int32_t>(static_cast<uint32_t>(extra));
    return true;
}

// The counterpart of ParseMapContext; %lf keeps six decimals. The cast to 32 bits comes first, so
// that an m_extra of -1 is written as 4294967295 and not as a 64-bit number, which the parser
// would refuse.
std::wstring RouteViewServers::FormatMapContext(const MapViewState& state)
{
    // The C locale's numbers whatever the user's, the extra word as unsigned.
    return StrFormat(L"%lf,%lf,%li,%lf,%Iu", state.m_lat, state.m_lon, static_cast<long>(state.m_scale),
                     state.m_zoom, static_cast<size_t>(static_cast<uint32_t>(state.m_extra)));
}

void RouteViewServers::AddMapServer(IMapServer* server)
{
    if (!server || std::find(m_servers.begin(), m_servers.end(), server) != m_servers.end())
        return;
    // One server per kind: a second one takes the first one's place (a test's stand-in).
    for (IMapServer*& listed : m_servers) {
        if (listed->GetKind() == server->GetKind()) {
            // The view is moved over before the old pointer leaves the list, so it does not go on
            // showing a server that is no longer listed. `listed` is a reference, so the new
            // server takes the same position.
            if (m_view.GetServer() == listed)
                m_view.SetServer(server);
            listed = server;
            return;
        }
    }
    if (server->GetKind() == kTop50MapServerKind)
        m_servers.insert(std::find(m_servers.begin(), m_servers.end(), &m_worldServer), server);
    else
        m_servers.push_back(server);
}

IMapServer* RouteViewServers::FindServer(const wchar_t* kind) const
{
    for (IMapServer* server : m_servers) {
        if (server->GetKind() == kind)
            return server;
    }
    return nullptr;
}

bool RouteViewServers::IsGarminCurrent() const
{
    return m_view.GetServer()->GetKind() == kGarminMapServerKind;
}

// Null once AddMapServer has put another server in the built-in raster server's place, so callers
// must test the result. The cast is needed because a const method sees its members as const.
Top50MapServer* RouteViewServers::RasterServer() const
{
    return FindServer(kTop50MapServerKind) == &m_rasterServer ? const_cast<Top50MapServer*>(&m_rasterServer)
                                                              : nullptr;
}

// A Garmin map counts as locked by its level, a raster map when automatic switching is off. With
// any other server current, the world map included, the answer is false.
bool RouteViewServers::IsMapLocked() const
{
    if (IsGarminCurrent())
        return m_garminServer.IsLevelLocked();
    if (m_view.GetServer()->GetKind() == kTop50MapServerKind)
        if (const Top50MapServer* raster = RasterServer())
            return !raster->GetAutoSwitch();
    return false;
}

// The centre has to be read from the old server before SetServer replaces it. If that server
// reports none, the new one is not moved. False is returned only for null.
bool RouteViewServers::SwitchServer(IMapServer* server, bool keepCentre)
{
    if (!server)
        return false;
    double lon = 0, lat = 0;
    const bool centre = keepCentre && m_view.GetServer()->GetCenter(&lon, &lat);
    m_view.SetServer(server);
    if (centre)
        server->MoveTo(lon, lat);
    m_view.Invalidate();
    return true;
}

void RouteViewServers::RestoreMapContext(bool restoreMap, bool restoreMapPos)
{
    if (restoreMapPos) {
        for (IMapServer* server : m_servers) {
            // Filled from the server first and set again only when the saved text parses, so a
            // missing or broken entry leaves the server where it is.
            MapViewState state;
            if (!server->GetViewState(state))
                continue;
            const std::wstring text =
                ProfileGetString(ContextSection(server->GetKind()), kMapContextKey, L"");
            if (ParseMapContext(text, state))
                server->SetViewState(state);
        }
    }
    // The saved map needs both the caller's consent and the StartupRestoreMap setting, which
    // counts as off when absent. An unknown name gives null and the world map steps in, so
    // SetServer gets a server in either case.
    IMapServer* chosen = nullptr;
    if (restoreMap && ProfileGetInt(L"Settings", L"StartupRestoreMap", 0) != 0)
        chosen = FindServer(ProfileGetString(CRouteMapView::kMapViewSection, kActiveServerKey, L"").c_str());
    m_view.SetServer(chosen ? chosen : &m_worldServer);
}

void RouteViewServers::SaveMapContext()
{
    ProfileWriteString(CRouteMapView::kMapViewSection, kActiveServerKey, m_view.GetServer()->GetKind());
    for (IMapServer* server : m_servers) {
        MapViewState state;
        if (!server->GetViewState(state))
            continue;
        ProfileWriteString(ContextSection(server->GetKind()), kMapContextKey, FormatMapContext(state));
    }
}

void RouteViewServers::ApplyGarminSettings()
{
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    const WaitCursor wait(layer.get());
    const Settings& s = m_doc.GetSettings();
    const GarminMapConfig& config = s.m_GarminMap;
    GarminMapServer& garmin = m_garminServer;
    if (!garmin.HasMeasureDC() && m_view.GetWindow())
        if (std::unique_ptr<CDC> dc = m_view.GetWindow()->CreateCompatibleDC())
            garmin.SetMeasureDC(std::move(dc));
    if (config.m_MapFile.empty()) {
        garmin.Close();
    } else {
        // The position is taken before Close and put back once the maps are loaded and the client
        // area is set, so new settings keep the place shown.
        MapViewState state;
        garmin.GetViewState(state);
        garmin.Close();
        const MapProjectionSettings& proj = s.m_GarminMapProj;
        garmin.SetProjection(proj.m_Parms.c_str(), proj.m_LonMin, proj.m_LonMax, proj.m_LatMin,
                             proj.m_LatMax);
        garmin.SetShowOutlines(proj.m_Shorelines);
        garmin.SetShowGraticule(proj.m_Graticule);
        garmin.LoadMaps(config.m_MapFile, config.m_TileFilter, config.m_TypMode == 1);
        // Mode 1 went to LoadMaps as a flag; mode 2 loads the named file, its path expanded by the
        // list parsed from the map file setting. Other modes do neither.
        if (config.m_TypMode == 2) {
            GarminMapPathList paths;
            paths.Parse(config.m_MapFile);
            garmin.LoadTypFile(paths.ExpandMapDir(config.m_TypFile));
        }
        garmin.SetTypFilter(config.m_TypFilter);
        const CRect client = m_view.GetClientRect();
        garmin.SetClientRect(&client);
        garmin.SetViewState(state);
        garmin.SetDetail(static_cast<unsigned>(config.m_Detail) & 0xFF);
        garmin.SetFontScale(config.m_FontScale / 100.0);
        // One bit per switch: 5 is 4 + 1, so lines and points are labelled and polygons are not.
        garmin.SetPolygonLabels((config.m_LabelFlags & 2) != 0);
        garmin.SetPolylineLabels((config.m_LabelFlags & 4) != 0);
        garmin.SetPointLabels((config.m_LabelFlags & 1) != 0);
        garmin.SetTypIdTips((config.m_LabelFlags & 8) != 0);
    }
}

void RouteViewServers::ApplyWorldSettings()
{
    const MapProjectionSettings& proj = m_doc.GetSettings().m_WorldProj1;
    m_worldServer.SetProjection(proj.m_Parms.c_str(), proj.m_LonMin, proj.m_LonMax, proj.m_LatMin,
                                proj.m_LatMax);
    m_worldServer.SetShowGraticule(proj.m_Graticule);
    m_worldServer.SetShowOutlines(proj.m_Shorelines);
}

void RouteViewServers::RegisterCommands(CommandTarget& commands)
{
    // Copied into the handlers, since this local is gone when registration returns. A negative key
    // state means Ctrl is held, and then the centre is carried over to the new map.
    const auto switchTo = [this](IMapServer* server) {
        SwitchServer(server, GetKeyStateTracker().GetKeyState(VK_CONTROL) < 0);
    };
    commands.OnCommand(kCmdWorldMap, [this, switchTo](unsigned) { switchTo(&m_worldServer); });
    commands.OnCommand(kCmdGarminMap, [this, switchTo](unsigned) { switchTo(&m_garminServer); });
    commands.OnUpdate(kCmdWorldMap, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(m_view.GetServer() == &m_worldServer);
    });
    commands.OnUpdate(kCmdGarminMap, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(IsGarminCurrent());
    });
}
