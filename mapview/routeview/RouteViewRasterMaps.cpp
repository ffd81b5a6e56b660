/*
 * Keeps the raster map server in step with the settings and carries out what the user picks in the
 * map explorer. A settings change reloads the whole folder and puts the view state back, and the
 * end of a map update does the same before it shows the saved map. Maps are remembered by path
 * wherever a reload or a deletion comes between, as pointers to them may not last that long. The
 * raster server may be missing, so each method that uses it checks first.
 */
#include "mapview/routeview/RouteViewRasterMaps.h"

#include <memory>
#include <set>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"
#include "core/services/UpdateHint.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewServers.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayer.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapFiles.h"
#include "resources/CommandIds.h"

namespace {

// Given to LoadFolder and also to AddMap, so a map added on its own gets the same value as those
// from the folder.
constexpr std::uint32_t kRasterCacheTiles = 360;

// The settings store the identities signed, the server compares them unsigned. The cast keeps the
// 32 bits, so -1 becomes 4294967295, and OnRasterMapExplorer casts back the same way.
std::set<std::uint32_t> BlackListOf(const Settings& s)
{
    std::set<std::uint32_t> identities;
    for (std::int32_t id : s.m_MapBlackList)
        identities.insert(static_cast<std::uint32_t>(id));
    return identities;
}

} // namespace

RouteViewRasterMaps::RouteViewRasterMaps(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers)
    : m_view(view), m_doc(doc), m_servers(servers)
{
}

void RouteViewRasterMaps::ApplyRasterSettings()
{
    Top50MapServer* raster = m_servers.RasterServer();
    const Settings& s = m_doc.GetSettings();
    // Without a folder the server is left as it is, with its maps still loaded.
    if (!raster || s.m_Top50Dir.empty())
        return;
    // Held in a local variable declared before the wait cursor, which gets a bare pointer, so the
    // layer outlives it.
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    const WaitCursor wait(layer.get());
    MapViewState state;
    // Must be read before Close and is restored after the folder is loaded and the client area is
    // set; otherwise the reload would lose the place the user was looking at.
    raster->GetViewState(state);
    const CRect client = m_view.GetClientRect();
    raster->Close();
    raster->LoadFolder(s.m_Top50Dir, kRasterCacheTiles);
    raster->SetClientRect(&client);
    raster->SetViewState(state);
    raster->SetTileGrid(s.m_Top50TileGrid);
    raster->SetAutoSwitch(s.m_MapAutoSwitch);
    raster->SetBlackList(BlackListOf(s));
    m_view.LoadOverlays(raster);
}

// Returns true only if the server really dropped the map; a missing server or an empty path gives
// false.
bool RouteViewRasterMaps::ReleaseRasterMap(const std::wstring& path)
{
    Top50MapServer* raster = m_servers.RasterServer();
    return raster && !path.empty() && raster->RemoveMapByPath(path);
}

// Returns true on each path, also when the map can't be opened. The reload comes first, so a map
// newly saved in the folder can be found by its path.
bool RouteViewRasterMaps::FinishRasterMapUpdate(CUpdateHint* hint)
{
    ApplyRasterSettings();
    Top50MapServer* raster = m_servers.RasterServer();
    if (!hint || !hint->GetFlag() || !raster || hint->GetText().empty())
        return true;
    // A map saved outside the raster folder is shown all the same: the user asked to see it.
    if (!raster->SelectMapByPath(hint->GetText())) {
        auto map = std::make_unique<Top50Map>();
        Top50Map* opened = map.get();
        // The order matters: the server takes over the map once it has opened, and the bare
        // pointer kept before the move is selected only after AddMap has accepted it.
        if (!map->Open(hint->GetText()) || !raster->AddMap(std::move(map), kRasterCacheTiles) ||
            !raster->SelectMap(opened))
            return true;
    }
    m_servers.SwitchServer(raster, false);
    return true;
}

void RouteViewRasterMaps::RegisterCommands(CommandTarget& commands)
{
    commands.OnCommand(kCmdRasterMaps, [this](unsigned) {
        // A negative key state means the key is down, so holding Ctrl passes true to SwitchServer.
        if (Top50MapServer* raster = m_servers.RasterServer())
            m_servers.SwitchServer(raster, GetKeyStateTracker().GetKeyState(VK_CONTROL) < 0);
    });
    commands.OnUpdate(kCmdRasterMaps, [this](CCmdUI& ui) {
        Top50MapServer* raster = m_servers.RasterServer();
        // Called without a list, GetMaps is used just for the number of maps; an empty server
        // greys the command.
        ui.Enable(raster && raster->GetMaps(nullptr) > 0);
        ui.SetRadio(raster && m_view.GetServer() == raster);
    });
    commands.OnCommand(kCmdRasterMapExplorer, [this](unsigned) { OnRasterMapExplorer(); });
    commands.OnUpdate(kCmdRasterMapExplorer,
                      [this](CCmdUI& ui) { ui.Enable(m_explorer && m_servers.RasterServer()); });
}

void RouteViewRasterMaps::OnRasterMapExplorer()
{
    Top50MapServer* raster = m_servers.RasterServer();
    if (!raster || !m_explorer)
        return;
    MapExplorerRequest request;
    std::list<Top50Map*> maps;
    raster->GetMaps(&maps);
    request.maps.assign(maps.begin(), maps.end());
    request.exclusions = raster->GetBlackList();
    Top50Map* current = nullptr;
    raster->GetCurrentMap(&current);
    request.current = current;
    // A declined explorer leaves files, exclusions and the map on show unchanged.
    if (!m_explorer(request))
        return;
    // The action's map may be among the deleted ones: it is remembered by path.
    const std::wstring actionPath = request.actionMap ? request.actionMap->Path() : std::wstring();
    for (std::size_t i = 0; i < request.deleted.size(); ++i) {
        const Top50Map* map = request.deleted[i];
        // Path and title are copied while the map is still there, as removing it from the server
        // may end its life.
        const std::wstring path = map->Path();
        const std::wstring title = AnsiToWideString(map->Header().Title());
        // The files are closed before they go.
        raster->RemoveMapByPath(path);
        if (Top50MapFiles::Delete(path))
            continue;
        std::wstring text =
            StrFormat(L"Unable to delete the files of map '%s'\nIs another program working with "
                      L"the files?\n\n(\"%s\")",
                      title.c_str(), path.c_str());
        // Only a failure with more maps to come asks whether to go on. With three maps, a failure
        // at index 1 asks, and one at index 2 just reports.
        const bool more = i + 1 < request.deleted.size();
        if (more)
            text += L"\n\nContinue deleting other maps?";
        const BoxAnswer answer =
            m_doc.MessageBox(text, BoxIcon::Warning, more ? BoxButtons::YesNo : BoxButtons::Ok);
        // Stops only the deleting; the exclusions and the chosen action below are still carried
        // out.
        if (more && answer != BoxAnswer::Yes)
            break;
    }
    Settings settings = m_doc.GetSettings();
    settings.m_MapBlackList.clear();
    for (std::uint32_t id : request.exclusions)
        settings.m_MapBlackList.insert(static_cast<std::int32_t>(id));
    // The new exclusions and any deletion reach the raster source as a settings change.
    m_doc.ApplySettings(settings);
    // ApplyRasterSettings returns early when no folder is set, so the list is also given to the
    // server directly before the overlays are loaded from it.
    raster->SetBlackList(request.exclusions);
    m_view.LoadOverlays(raster);
    if (request.action == MapExplorerRequest::Activate && !actionPath.empty()) {
        // If the chosen map was deleted above, its path is no longer found and the view stays with
        // its present source.
        if (raster->SelectMapByPath(actionPath))
            m_servers.SwitchServer(raster, false);
    } else if (request.action == MapExplorerRequest::Calibrate && !actionPath.empty()) {
        m_doc.RecalibrateMap(actionPath);
    }
    m_view.Invalidate();
}
