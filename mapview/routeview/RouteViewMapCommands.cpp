/*
 * Answers the map menu by turning each command into calls on the view, its current map server and
 * the document. Five registration groups pair a handler that acts with an updater that sets the
 * enabled, radio or check state, and the updaters repeat the conditions the handlers depend on.
 * Handlers go through the server the view shows at that moment, so the same command can act
 * differently on a Garmin map and on raster sheets. Changes to the home position and the scale bar
 * are made on a copy of the settings and applied through the document. The registered lambdas hold
 * `this`, so this object has to live as long as they can be called.
 */
#include "mapview/routeview/RouteViewMapCommands.h"

#include <algorithm>
#include <iterator>
#include <list>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"
#include "core/services/AppConstants.h"
#include "mapview/items/CMapRouteStencil.h"
#include "mapview/items/CMapTrackStencil.h"
#include "mapview/items/CMapWptStencil.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewServers.h"
#include "mapview/routeview/detail/RouteViewHelpers.h"
#include "mapview/view/MapBitmapWriter.h"
#include "mapview/view/MapViewWindow.h"
#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/VersionInfo.h"
#include "platform/Accel.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/KeyState.h"
#include "platform/MemoryStatus.h"
#include "resources/CommandIds.h"

using mapview::routeview::detail::CentreOf;
using mapview::routeview::detail::IsValidPosition;

namespace {

constexpr int kExportTitle = 137;
constexpr wchar_t kExportFilter[] = L"Windows Bitmap (*.bmp)|*.bmp||";
constexpr wchar_t kUnsupportedFormat[] = L"Unsupported file format.";
constexpr wchar_t kExportFailed[] = L"Error on map export.";
constexpr wchar_t kInvalidPosition[] = L"Invalid position value.";
constexpr wchar_t kSubdivisionCaption[] =
    L"Subdivision hot area.\nDrag top-left corner of subdivision inside to show content.";
// The coarsest level StepMap goes to; level 0 is the finest, so the levels run from 0 to 15.
constexpr unsigned kMaxGarminLevel = 15;

// One row ties a menu command to the view method that enters its mode and to the mode or modes in
// which its radio mark shows.
struct ModeCommand {
    unsigned id;
    void (CMapView::*set)();
    int mode;
    int alsoMode; // a second mode that shows the same radio mark; -1 for none
};

// A second mode covers a step within the same tool: kCmdLink keeps its mark in kModeLink and also
// in kModeLinking. A new mouse mode with a plain setter needs just a row here, as
// RegisterModeCommands loops over the table.
constexpr ModeCommand kModeCommands[] = {
    {kCmdSelect, &CMapView::SetModeSelect, CMapView::kModeSelect, CMapView::kModeRect},
    {kCmdMove, &CMapView::SetModeMove, CMapView::kModeMove, -1},
    {kCmdZoomMode, &CMapView::SetModeZoom, CMapView::kModeZoom, -1},
    {kCmdErase, &CMapView::SetModeErase, CMapView::kModeErase, -1},
    {kCmdSplitMode, &CMapView::SetModeSplit, CMapView::kModeSplit, -1},
    {kCmdLink, &CMapView::SetModeLink, CMapView::kModeLink, CMapView::kModeLinking},
    {kCmdInsertMode, &CMapView::SetModeInsert, CMapView::kModeInsert, CMapView::kModeInserting},
    {kCmdSync, &CMapView::SetModeSync, CMapView::kModeSync, -1},
    {kCmdBranch, &CMapView::SetModeBranch, CMapView::kModeBranch, CMapView::kModeBranching},
    {kCmdMapSelect, &CMapView::SetModeMapSelect, CMapView::kModeMapSelect, -1},
};

// An input validator that reads a position in any notation the coordinate parser knows.
InputValidator PositionValidator(double* lonLat)
{
    // The lambda keeps the bare pointer, so the caller's two-element array must stay alive until
    // the dialog has returned. Both callers use a local array that outlasts DoModal.
    return [lonLat](IDialogOwner& box, const std::wstring& text) {
        ParsedLatLon parsed;
        // Text that doesn't parse is reported and rejected with the array untouched, so an earlier
        // value survives a failed attempt.
        if (!parsed.Parse(text)) {
            box.MessageBox(kInvalidPosition, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
            return false;
        }
        // Longitude goes first in the array, although the prompts ask for latitude first; the
        // callers pass the elements on in this order.
        lonLat[0] = parsed.m_lon;
        lonLat[1] = parsed.m_lat;
        return true;
    };
}

} // namespace

RouteViewMapCommands::RouteViewMapCommands(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers)
    : m_view(view), m_doc(doc), m_servers(servers)
{
}

void RouteViewMapCommands::RegisterCommands(CommandTarget& commands)
{
    RegisterModeCommands(commands);
    RegisterZoomCommands(commands);
    RegisterNavigationCommands(commands);
    RegisterManagementCommands(commands);
    RegisterInfoCommands(commands);
}

void RouteViewMapCommands::RegisterModeCommands(CommandTarget& commands)
{
    // The three drawing commands share one handler, which hands the received id to StartDrawing to
    // pick the tool.
    for (unsigned id : {kCmdDrawWaypoint, kCmdDrawRoute, kCmdDrawTrack}) {
        commands.OnCommand(id, [this](unsigned command) {
            if (m_view.ConfirmLeaveMode(0))
                StartDrawing(command);
        });
        commands.OnUpdate(id, [this](CCmdUI& ui) {
            ui.Enable(true);
            // All three tools run in kModeDraw, so the mode can't tell them apart. The mark goes
            // to the command whose id StartDrawing gave to the current stencil, and no stencil
            // means no mark.
            ui.SetRadio(m_view.GetMouseMode() == CMapView::kModeDraw && m_view.GetStencil() &&
                        m_view.GetStencil()->GetCommandId() == static_cast<int>(ui.GetID()));
        });
    }
    for (const ModeCommand& command : kModeCommands) {
        commands.OnCommand(command.id, [this, command](unsigned) {
            // The view is asked before the mode changes; a refusal leaves the present mode and its
            // unfinished work as they are.
            if (m_view.ConfirmLeaveMode(0))
                (m_view.*command.set)();
        });
        commands.OnUpdate(command.id, [this, command](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetRadio(m_view.GetMouseMode() == command.mode || m_view.GetMouseMode() == command.alsoMode);
        });
    }
}

void RouteViewMapCommands::RegisterZoomCommands(CommandTarget& commands)
{
    // The zoom value is a divisor: zooming in makes it smaller. At a zoom of 2 the map information
    // shows 50%, at 0.5 it shows 200%.
    commands.OnCommand(kCmdZoomIn, [this](unsigned) {
        if (m_view.StepZoom(-1, nullptr))
            m_view.Invalidate();
    });
    commands.OnCommand(kCmdZoomOut, [this](unsigned) {
        if (m_view.StepZoom(1, nullptr))
            m_view.Invalidate();
    });
    commands.OnUpdate(kCmdZoomIn, [this](CCmdUI& ui) {
        const double zoom = m_view.GetServer()->GetZoom();
        // Zooming in lowers the factor, so it ends at the minimum, and zooming out ends at the
        // maximum. A zoom of 0 means there is no usable factor and greys the zoom commands.
        ui.Enable(zoom != 0 && zoom > m_view.GetServer()->GetMinZoom());
    });
    commands.OnUpdate(kCmdZoomOut, [this](CCmdUI& ui) {
        const double zoom = m_view.GetServer()->GetZoom();
        ui.Enable(zoom != 0 && zoom < m_view.GetServer()->GetMaxZoom());
    });
    commands.OnCommand(kCmdZoom100, [this](unsigned) {
        if (m_view.GetServer()->SetZoom(1.0))
            m_view.Invalidate();
    });
    commands.OnUpdate(kCmdZoom100, [this](CCmdUI& ui) {
        const double zoom = m_view.GetServer()->GetZoom();
        ui.Enable(zoom != 0 && zoom != 1.0);
    });
    // Both scale commands share a body and differ in the direction given to NextScale. The flag is
    // copied by an init-capture, because a structured binding can't be captured by name before
    // C++20.
    for (const auto& [id, larger] : {std::pair(kCmdScaleIn, false), std::pair(kCmdScaleOut, true)}) {
        commands.OnCommand(id, [this, larger = larger](unsigned) {
            int scale = 0;
            // SetScale runs only when NextScale has found a neighbouring scale; at the end of the
            // range nothing is changed or repainted.
            if (m_view.GetServer()->NextScale(m_view.GetServer()->GetScale(), larger, &scale) &&
                m_view.GetServer()->SetScale(scale, 1.0))
                m_view.Invalidate();
        });
        commands.OnUpdate(id, [this, larger = larger](CCmdUI& ui) {
            int scale = 0;
            // The same search as in the handler, used just for its answer; the scale it finds is
            // dropped.
            ui.Enable(m_view.GetServer()->NextScale(m_view.GetServer()->GetScale(), larger, &scale));
        });
    }
}

void RouteViewMapCommands::RegisterNavigationCommands(CommandTarget& commands)
{
    for (const auto& [id, next] : {std::pair(kCmdNextMap, true), std::pair(kCmdPrevMap, false)}) {
        commands.OnCommand(id, [this, next = next](unsigned) { StepMap(nullptr, next, false); });
        // The updater makes a dry run of the very step the handler would take, so the menu state
        // and the action follow one set of rules.
        commands.OnUpdate(id, [this, next = next](CCmdUI& ui) { ui.Enable(StepMap(nullptr, next, true)); });
    }
    commands.OnCommand(kCmdGotoHome, [this](unsigned) {
        // GoHome can fail although a home position is set, and the user is then told about the map
        // coverage. The updater checks only that the stored position is valid.
        if (!m_view.GoHome()) {
            if (IMainFrame* frame = m_doc.GetFrame())
                frame->MessageBox(m_doc.GetMapCoverageMessage(), GetAppName(), BoxIcon::Warning,
                                  BoxButtons::Ok);
        }
    });
    commands.OnUpdate(kCmdGotoHome, [this](CCmdUI& ui) {
        ui.Enable(IsValidPosition(m_view.GetOptions().homeLon, m_view.GetOptions().homeLat));
    });
    commands.OnCommand(kCmdGotoSelectedMap,
                       [this](unsigned) { OnActivateOverlay(m_view.GetCurrentOverlay()); });
    commands.OnUpdate(kCmdGotoSelectedMap, [this](CCmdUI& ui) {
        // The current overlay counts only in map select mode. OnActivateOverlay tests for a null
        // overlay again itself.
        ui.Enable(m_view.GetMouseMode() == CMapView::kModeMapSelect && m_view.GetCurrentOverlay() != nullptr);
    });
    commands.OnCommand(kCmdGotoPosition, [this](unsigned) { GotoPosition(); });
    commands.OnUpdate(kCmdGotoPosition,
                      [this](CCmdUI& ui) { ui.Enable(m_doc.GetDialogs().input != nullptr); });
    commands.OnCommand(kCmdSetHome, [this](unsigned) { SetHome(nullptr); });
    commands.OnUpdate(kCmdSetHome, [this](CCmdUI& ui) { ui.Enable(m_doc.GetDialogs().input != nullptr); });
    commands.OnCommand(kCmdLockMap, [this](unsigned) {
        // Locking has two meanings: a Garmin map keeps its level, while raster maps stop switching
        // sheets by themselves. For other sources the command does nothing and is greyed.
        if (m_servers.IsGarminCurrent()) {
            m_servers.GetGarminServer().LockLevel(!m_servers.GetGarminServer().IsLevelLocked());
        } else if (m_view.GetServer()->GetKind() == kTop50MapServerKind) {
            // Saved with the settings at exit, without an update: the raster server takes
            // the flag at once.
            Settings& live = m_doc.GetLiveSettings();
            live.m_MapAutoSwitch = !live.m_MapAutoSwitch;
            if (Top50MapServer* raster = m_servers.RasterServer())
                raster->SetAutoSwitch(live.m_MapAutoSwitch);
        }
    });
    commands.OnUpdate(kCmdLockMap, [this](CCmdUI& ui) {
        const bool raster = m_view.GetServer()->GetKind() == kTop50MapServerKind;
        ui.Enable(raster || m_servers.IsGarminCurrent());
        // The check mark means locked, so the raster flag is inverted: automatic switching on
        // shows as unchecked.
        ui.SetCheck(raster ? !m_doc.GetSettings().m_MapAutoSwitch
                           : m_servers.IsGarminCurrent() && m_servers.GetGarminServer().IsLevelLocked());
    });
}

void RouteViewMapCommands::RegisterManagementCommands(CommandTarget& commands)
{
    commands.OnCommand(kCmdExportMap, [this](unsigned) { OnExportMap(); });
    commands.OnUpdate(kCmdExportMap, [this](CCmdUI& ui) { ui.Enable(m_view.GetServer()->HasPixelData()); });
    commands.OnCommand(kCmdRecalibrateMap, [this](unsigned) {
        // The server reports the source of the map it shows, and that is what gets recalibrated.
        // The updater limits the command to the raster server.
        MapInfo info;
        m_view.GetServer()->GetInfo(info);
        m_doc.RecalibrateMap(info.m_source);
    });
    commands.OnUpdate(kCmdRecalibrateMap, [this](CCmdUI& ui) {
        ui.Enable(m_view.GetServer()->GetKind() == kTop50MapServerKind);
    });
    commands.OnCommand(kCmdRefresh, [this](unsigned) {
        // The relief shading is restarted along with the server's refresh, and the repaint is
        // requested after both.
        m_view.GetServer()->Refresh();
        m_view.GetReliefShading().Restart();
        m_view.Invalidate();
    });
    commands.OnUpdate(kCmdRefresh, [](CCmdUI& ui) { ui.Enable(true); });
}

void RouteViewMapCommands::RegisterInfoCommands(CommandTarget& commands)
{
    commands.OnCommand(kCmdMapInfo, [this](unsigned) { OnMapInfo(); });
    commands.OnUpdate(kCmdMapInfo, [this](CCmdUI& ui) {
        // The world map and the Garmin map can be described at any time, but the raster server
        // only while it can name its map.
        bool shown = m_view.GetServer() == &m_servers.GetWorldServer() || m_servers.IsGarminCurrent();
        if (!shown && m_view.GetServer()->GetKind() == kTop50MapServerKind) {
            std::wstring name;
            shown = m_view.GetServer()->GetName(name);
        }
        ui.Enable(shown && m_doc.GetDialogs().info != nullptr);
    });
    commands.OnCommand(kCmdMapKey, [](unsigned) { ShowNamedHelpTopic(L"HELP_GARMIN_MAP_KEY"); });
    commands.OnUpdate(kCmdMapKey, [this](CCmdUI& ui) {
        ui.Enable(m_servers.IsGarminCurrent() && HasNamedHelpTopicHandler());
    });
    commands.OnCommand(kCmdMapItemInfo, [this](unsigned) {
        CPoint cursor;
        // The mouse may have moved since the menu state was computed, so the cursor is checked
        // again; outside the client area nothing happens.
        if (m_view.GetCursorClientPos(&cursor) && m_view.GetClientRect().PtInRect(cursor))
            ShowMapItemInfo(&cursor);
    });
    commands.OnUpdate(kCmdMapItemInfo, [this](CCmdUI& ui) {
        CPoint cursor;
        ui.Enable(m_servers.IsGarminCurrent() && m_servers.GetGarminServer().GetMap().HasMaps() &&
                  m_doc.GetDialogs().info != nullptr && m_view.GetCursorClientPos(&cursor) &&
                  m_view.GetClientRect().PtInRect(cursor));
    });
    commands.OnCommand(kCmdShowSubdivisions, [this](unsigned) {
        const std::wstring caption = kSubdivisionCaption;
        m_servers.GetGarminServer().SetShowSubdivisions(!m_servers.GetGarminServer().GetShowSubdivisions(),
                                                        &caption);
        m_view.Invalidate();
    });
    commands.OnUpdate(kCmdShowSubdivisions, [this](CCmdUI& ui) {
        ui.Enable(m_servers.IsGarminCurrent());
        ui.SetCheck(m_servers.IsGarminCurrent() && m_servers.GetGarminServer().GetShowSubdivisions());
    });
    commands.OnCommand(kCmdMapScale, [this](unsigned) {
        // Unlike the map lock, this change goes through ApplySettings, so it takes effect as a
        // settings update.
        Settings copy = m_doc.GetSettings();
        copy.m_ScaleBarEnable = !copy.m_ScaleBarEnable;
        m_doc.ApplySettings(copy);
    });
    commands.OnUpdate(kCmdMapScale, [this](CCmdUI& ui) {
        ui.Enable(true);
        // The tick follows what the view really paints, not the stored setting, and so shows the
        // result of the applied change.
        ui.SetCheck(m_view.GetExtraPainter() == &m_view.GetScaleBar());
    });
}

// Needs the main frame for the file prompt; without one, or with an empty name from the prompt, it
// ends without a message. The filter index travels on to ExportMap, which accepts 1, the single
// entry of kExportFilter.
void RouteViewMapCommands::OnExportMap()
{
    IMainFrame* frame = m_doc.GetFrame();
    if (!frame)
        return;
    FilePrompt prompt;
    prompt.open = false;
    prompt.titleId = kExportTitle;
    prompt.filter = kExportFilter;
    prompt.folderKey = L"MapExportDir";
    prompt.defaultExtension = L"*";
    int filterIndex = 1;
    std::wstring path = frame->PromptFileName(prompt, filterIndex);
    if (path.empty())
        return;
    // The dialog leaves no trace in the exported image.
    frame->RedrawNow();
    ExportMap(path, filterIndex);
}

// Both the factory of the info box and the box it returns may be missing, and either case ends
// quietly. The text is built only once there is a box to show it.
void RouteViewMapCommands::OnMapInfo()
{
    const DocDialogs& dialogs = m_doc.GetDialogs();
    if (!dialogs.info)
        return;
    std::unique_ptr<IDlgInfo> box = dialogs.info();
    if (!box)
        return;
    InfoRequest request;
    request.caption = L"MapInfo";
    request.text = GetMapInfoText();
    request.section = L"Appearance\\DlgGarminMapInfo";
    // The text lines its values up with spaces, which needs a font of fixed width.
    request.fontFace = L"Courier New";
    request.fontPoints = 10;
    box->DoModal(request);
}

// Makes the tool and hands it to the view, keeping no pointer to it here. An unknown command
// returns false before anything is made, so the view's present tool stays. The command id is
// stored in the stencil, where the menu's radio mark looks for it.
bool RouteViewMapCommands::StartDrawing(unsigned command)
{
    CMapStencil* stencil = nullptr;
    IDocCtrl* ctrl = &m_view.GetDocCtrl();
    if (command == kCmdDrawWaypoint) {
        stencil = new CMapWptStencil(ctrl, CursorId::WaypointTool, static_cast<int>(command));
    } else {
        CMapWayStencil* way = nullptr;
        if (command == kCmdDrawRoute)
            way = new CMapRouteStencil(ctrl, CursorId::RouteTool, static_cast<int>(command));
        else if (command == kCmdDrawTrack)
            way = new CMapTrackStencil(ctrl, CursorId::TrackTool, static_cast<int>(command));
        else
            return false;
        // Route and track tools change the cursor while drawing. The window is looked up at each
        // call, since the view may have none at that moment.
        way->SetCursorSink([this](CursorId id) {
            if (IMapViewWindow* window = m_view.GetWindow())
                window->SetCursor(id);
        });
        stencil = way;
    }
    m_view.SetStencil(stencil);
    return true;
}

// Works on Garmin levels or on the raster sheets that cover one position, whichever the view
// shows, and returns false for other sources. True means that a step exists in that direction.
bool RouteViewMapCommands::StepMap(const CPoint* point, bool next, bool dryRun)
{
    if (m_servers.IsGarminCurrent()) {
        const unsigned level = m_servers.GetGarminServer().GetLevel();
        // Next leads to finer levels and Prev to coarser ones: from level 3, Next gives 2 and Prev
        // gives 4. Next at 0 and Prev at 15 have nowhere to go. The test also keeps the unsigned
        // level from wrapping below 0.
        if (next ? level == 0 : level >= kMaxGarminLevel)
            return false;
        // The return value doesn't depend on SetLevel; if that fails, just the repaint is left
        // out.
        if (!dryRun && m_servers.GetGarminServer().SetLevel(next ? level - 1 : level + 1))
            m_view.Invalidate();
        return true;
    }
    Top50MapServer* raster = m_servers.RasterServer();
    // Having a raster server isn't enough: it must be the one on show, or the step would change a
    // map the user can't see.
    if (!raster || m_view.GetServer() != raster)
        return false;
    double lonLat[2] = {0, 0};
    if (point) {
        CPoint at = *point;
        if (!raster->ClientToGeoPt(&at, &lonLat[0], &lonLat[1], 0))
            return false;
    } else if (!m_view.GetCenterLonLat(lonLat)) {
        return false;
    }
    std::list<Top50Map*> maps;
    Top50Map* current = nullptr;
    // A step needs at least one sheet at the position and a current sheet to start from.
    if (raster->GetMapsAt(lonLat[0], lonLat[1], &maps) == 0 || !raster->GetCurrentMap(&current) || !current)
        return false;
    // Next goes towards the front of the list, Prev towards the back; neither wraps.
    Top50Map* target = nullptr;
    // With sheets A, B, C and B current, Next selects A and Prev selects C. With A current, Next
    // finds no target and the method returns false.
    const auto at = std::find(maps.begin(), maps.end(), current);
    // A current sheet that doesn't cover the position isn't in the list; either direction then
    // starts at the front.
    if (at == maps.end())
        target = maps.front();
    else if (next && at != maps.begin())
        target = *std::prev(at);
    else if (!next && std::next(at) != maps.end())
        target = *std::next(at);
    if (!target)
        return false;
    // Everything up to here only reads, so a dry run leaves the server as it was.
    if (dryRun)
        return true;
    CPoint pixel;
    const CRect& client = *raster->GetClientRect();
    CPoint offset(0, 0);
    // Remembers how far the position lies from the middle of the window, before the sheet changes.
    // With the centre at (400,300) and the position at pixel (450,280) the offset is (50,-20), and
    // after centring the new sheet is scrolled by (-50,20). If the conversion fails, the offset
    // stays 0 and the position ends up in the middle.
    if (raster->GeoToClientPt(lonLat[0], lonLat[1], &pixel, 1)) {
        const CPoint centre = CentreOf(client);
        offset = CPoint(pixel.x - centre.x, pixel.y - centre.y);
    }
    raster->SelectMap(target);
    // The position stays under the same pixel on the new sheet, which must not be swapped
    // for a neighbour on the way.
    const bool autoSwitch = raster->GetAutoSwitch();
    raster->SetAutoSwitch(false);
    raster->SetCenter(lonLat[0], lonLat[1]);
    raster->ScrollBy(-offset.x, -offset.y);
    // The user's own choice comes back, which may have been off already.
    raster->SetAutoSwitch(autoSwitch);
    m_view.Invalidate();
    return true;
}

// Finds the raster server by its kind, so a sheet can be opened from an overlay while another
// source is on show. The view changes over only after the sheet has been selected, so a failure
// leaves the present map in place.
bool RouteViewMapCommands::OnActivateOverlay(Sheetline* overlay)
{
    IMapServer* raster = m_servers.FindServer(kTop50MapServerKind);
    if (!overlay || !raster)
        return false;
    const WaitCursor wait(m_doc.GetFrame());
    const bool selected = raster->SelectMapSheet(overlay);
    if (selected) {
        if (m_view.GetServer() != raster)
            m_view.SetServer(raster);
        m_view.Invalidate();
    }
    return selected;
}

// Returns false, with the settings unchanged, if the pixel has no position on the map, no input
// box is available or the user cancels.
bool RouteViewMapCommands::SetHome(const CPoint* point)
{
    const CPoint at = point ? *point : CentreOf(*m_view.GetServer()->GetClientRect());
    double lon = 0, lat = 0;
    if (!m_view.GetServer()->ClientToGeoPt(&at, &lon, &lat, 1))
        return false;
    const DocDialogs& dialogs = m_doc.GetDialogs();
    std::unique_ptr<IDlgInput> box = dialogs.input ? dialogs.input() : nullptr;
    if (!box)
        return false;
    Settings copy = m_doc.GetSettings();
    // Starts with the offered position and is overwritten by the validator when the text parses.
    // After the box closes it holds what the user confirmed, longitude first.
    double position[2] = {lon, lat};
    InputRequest request;
    request.caption = L"Set Home Position";
    request.prompt = L"Please verify new home position [latitude,longitude]:";
    request.initial = FormatLatLon(lat, lon, false, copy.m_UnitsLatFormat, copy.m_UnitsLonFormat);
    request.validator = PositionValidator(position);
    std::wstring text;
    if (!box->DoModal(request, text))
        return false;
    copy.m_HomeLon = position[0];
    copy.m_HomeLat = position[1];
    m_doc.ApplySettings(copy);
    return true;
}

// Collects the descriptions first and asks for the info box only if something was found. If
// nothing was found, a message says so, provided there is a main frame.
void RouteViewMapCommands::ShowMapItemInfo(const CPoint* point)
{
    const CPoint at = point ? *point : CentreOf(*m_view.GetServer()->GetClientRect());
    IMainFrame* frame = m_doc.GetFrame();
    std::wstring description;
    bool found = false;
    {
        // The block ends the wait cursor before a message or an info box comes up.
        const WaitCursor wait(frame);
        found = m_servers.IsGarminCurrent() && m_servers.GetGarminServer().DescribeItemsAt(at, description);
    }
    if (!found) {
        if (frame)
            frame->MessageBox(L"No items found.", L"Garmin Map Item Info", BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    std::wstring text;
    double lon = 0, lat = 0;
    // The heading with position and level needs a conversion from pixel to coordinates; without it
    // the description is shown alone.
    if (m_view.GetServer()->ClientToGeo(at.x, at.y, &lon, &lat, 0)) {
        const Settings& s = m_doc.GetSettings();
        const unsigned level = m_servers.GetGarminServer().GetLevel();
        text =
            StrFormat(L"Position[lat,lon]:%s\nMap level:%i\n",
                      FormatLatLon(lat, lon, false, s.m_UnitsLatFormat, s.m_UnitsLonFormat).c_str(), level);
        // Level 0 has full resolution, so the warning about diverging positions is left out there.
        if (level != 0)
            text += L"Levels 1..15 show items in a lower resolution, positions may diverge from the real "
                    L"world!\n";
        text += L"\n" + description;
    } else {
        text = description;
    }
    const DocDialogs& dialogs = m_doc.GetDialogs();
    std::unique_ptr<IDlgInfo> box = dialogs.info ? dialogs.info() : nullptr;
    if (!box)
        return;
    InfoRequest request;
    request.caption = L"Garmin Map Item Info";
    request.text = text;
    request.section = L"Appearance\\DlgGarminItemInfo";
    request.fontFace = L"Courier New";
    request.fontPoints = 10;
    box->DoModal(request);
}

// Does one of two things with the position, as the check box says: centres the map on it or puts
// the marker there. Both report through the same flag, so the coverage message serves either
// failure.
bool RouteViewMapCommands::GotoPosition()
{
    const DocDialogs& dialogs = m_doc.GetDialogs();
    std::unique_ptr<IDlgInput> box = dialogs.input ? dialogs.input() : nullptr;
    if (!box)
        return false;
    double position[2] = {0, 0};
    CheckedInputRequest request;
    request.caption = L"Goto Position";
    request.prompt = L"Please insert position [latitude,longitude]:";
    request.validator = PositionValidator(position);
    request.section = L"Appearance\\DlgGotoPos";
    request.checkLabel = L"center map";
    std::wstring text;
    if (!box->DoModalChecked(request, text))
        return false;
    bool moved = false;
    // The request carries the state of the check box back from the dialog, along with the section
    // and label it was given.
    if (request.checked) {
        moved = m_view.GetServer()->SetCenter(position[0], position[1]);
        if (moved)
            m_view.Invalidate();
    } else {
        MapMarker marker;
        marker.lon = position[0];
        marker.lat = position[1];
        marker.shown = true;
        // Asks the view to bring the marker into sight, as the map isn't centred on it in this
        // case.
        marker.ensureVisible = true;
        moved = m_view.SetMarker(marker);
    }
    if (!moved) {
        if (IMainFrame* frame = m_doc.GetFrame())
            frame->MessageBox(m_doc.GetMapCoverageMessage(), GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
    }
    return moved;
}

// Returns true only after the file was written; both failures go through `warn`. It can be called
// without a main frame, in which case the result is the sole sign of a failure.
bool RouteViewMapCommands::ExportMap(const std::wstring& path, int filterIndex)
{
    IMainFrame* frame = m_doc.GetFrame();
    // Its result is false in each case, so a caller can show the text and return the failure in
    // one expression.
    const auto warn = [frame](const wchar_t* text) {
        if (frame)
            frame->MessageBox(text, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
        return false;
    };
    if (filterIndex != 1)
        return warn(kUnsupportedFormat);
    // A name without extension gets the format's own.
    std::wstring target = path;
    // A dot counts as the start of an extension only after the last slash. In "maps/v1.2/alps" the
    // dot is at 7 and the slash at 9, so the name becomes "maps/v1.2/alps.bmp"; "alps.png" is left
    // as it is.
    const size_t slash = target.find_last_of(L'/');
    const size_t dot = target.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        target += L".bmp";
    bool written = false;
    {
        // Covers just the writing, so the wait cursor is gone before a failure message appears.
        const WaitCursor wait(frame);
        written = MapBitmapWriter::Write(*m_view.GetServer(), target);
    }
    return written || warn(kExportFailed);
}

std::wstring RouteViewMapCommands::GetMapInfoText()
{
    MapInfo info;
    m_view.GetServer()->GetInfo(info);
    // The percentage is 100 divided by this factor, so 4 gives 25% and 1 gives 100%. The division
    // is skipped for 0.
    const double zoom = m_view.GetServer()->GetZoom();
    // A zoom factor of 0 has no percentage to show.
    const std::wstring zoomText = zoom == 0 ? std::wstring(L"---") : StrFormat(L"%.0lf%%", 100.0 / zoom);
    // A negative scale is raised to 0 first, as the cast to an unsigned type would turn it into a
    // huge number. The shift by 20 turns bytes into MiB: 3221225472 becomes 3072.
    std::wstring text = StrFormat(
        L"Name:   %s\nPath:   %s\nSize:   %ix%i px\nScale:  1:%s\nColors: %i bit\nZoom:   %s\n"
        L"Available Address Space: %I64u MiB",
        info.m_name.c_str(), info.m_source.c_str(), info.m_width, info.m_height,
        FormatThousands(static_cast<uint64_t>(std::max(info.m_scale, 0)), L' ').c_str(), info.m_bitsPerPixel,
        zoomText.c_str(), static_cast<uint64_t>(GetAvailableAddressSpace() >> 20));
    // A server's own note follows after a blank line; without one the text ends at the address
    // space.
    if (!info.m_note.empty())
        text += L"\n\n" + info.m_note;
    return text;
}
