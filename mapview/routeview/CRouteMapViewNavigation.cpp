// The Map menu as the route map view answers it: the mouse modes and drawing tools, zoom
// and scale steps, the choice of map source and of the map or level within it, the home
// position, going to a position, locking the map, exporting it, map information and the
// Garmin map's switches. A command whose server or dialog is missing stays greyed.
#include <algorithm>
#include <iterator>
#include <list>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "mapview/items/CMapRouteStencil.h"
#include "mapview/items/CMapTrackStencil.h"
#include "mapview/items/CMapWptStencil.h"
#include "mapview/routeview/CRouteMapView.h"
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

namespace {

// Binds menu commands to the view in pairs: an OnCommand handler that acts and an OnUpdate handler
// that sets the enabled state and the mark. The handlers keep no state of their own but ask the
// view, the current server in m_pServer and the document anew at every call. Longer work is passed
// to methods such as StepMap, SetHome, GotoPosition and ExportMap, which also check for a missing
// dialog, frame or position themselves. Changes to the home position and the scale bar go through
// a copy of the settings and ApplySettings, and reach the view's own fields through OnUpdate.
constexpr int kExportTitle = 137;
constexpr wchar_t kExportFilter[] = L"Windows Bitmap (*.bmp)|*.bmp||";
constexpr wchar_t kUnsupportedFormat[] = L"Unsupported file format.";
constexpr wchar_t kExportFailed[] = L"Error on map export.";
constexpr wchar_t kInvalidPosition[] = L"Invalid position value.";
constexpr wchar_t kSubdivisionCaption[] =
    L"Subdivision hot area.\nDrag top-left corner of subdivision inside to show content.";
constexpr unsigned kMaxGarminLevel = 15;

// One row ties a command to the CMapView setter that enters its mode and to the mode values under
// which its radio mark shows. RegisterMapCommands turns the rows into handlers, so a further plain
// mouse mode needs just a row here.
struct ModeCommand {
    unsigned id;
    void (CMapView::*set)();
    int mode;
    int alsoMode; // a second mode that shows the same radio mark; -1 for none
};

// Some tools change their mode value while they are at work. Link, for example, goes on showing
// its mark in kModeLinking, because the second value is compared as well. The -1 works as "none"
// as long as no mode has that value.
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

// The limits themselves are valid, so 180 and -90 pass. A NaN fails the comparisons and counts as
// invalid.
bool IsValidPosition(double lon, double lat)
{
    return lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;
}

// An input validator that reads a position in any notation the coordinate parser knows.
InputValidator PositionValidator(double* lonLat)
{
    // The lambda keeps the bare pointer, so the caller's two doubles must live until the dialog
    // has closed. Longitude is stored first although the prompts ask for latitude first. Text that
    // does not parse leaves the array as it was.
    return [lonLat](IDialogOwner& box, const std::wstring& text) {
        ParsedLatLon parsed;
        if (!parsed.Parse(text)) {
            box.MessageBox(kInvalidPosition, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
            return false;
        }
        lonLat[0] = parsed.m_lon;
        lonLat[1] = parsed.m_lat;
        return true;
    };
}

} // namespace

// The handlers capture the bare this pointer and may therefore run only while the view exists.
// State that a handler tests must be read inside the lambda: a value read here would be frozen at
// registration.
void CRouteMapView::RegisterMapCommands()
{
    // The three drawing commands share one handler body, and the command id passed in tells
    // StartDrawing which tool to build.
    for (unsigned id : {kCmdDrawWaypoint, kCmdDrawRoute, kCmdDrawTrack}) {
        m_commands.OnCommand(id, [this](unsigned command) {
            if (ConfirmLeaveMode(0))
                StartDrawing(command);
        });
        m_commands.OnUpdate(id, [this](CCmdUI& ui) {
            ui.Enable(true);
            // kModeDraw alone cannot tell the three tools apart, so the mark also compares the id
            // the stencil was built with. The null test has to come before that call.
            ui.SetRadio(m_nMode == kModeDraw && GetStencil() &&
                        GetStencil()->GetCommandId() == static_cast<int>(ui.GetID()));
        });
    }
    // The setters run through a member pointer on this view, and only after ConfirmLeaveMode has
    // agreed. A refusal leaves the present mode and its unfinished work in place.
    for (const ModeCommand& command : kModeCommands) {
        m_commands.OnCommand(command.id, [this, command](unsigned) {
            if (ConfirmLeaveMode(0))
                (this->*command.set)();
        });
        m_commands.OnUpdate(command.id, [this, command](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetRadio(m_nMode == command.mode || m_nMode == command.alsoMode);
        });
    }

    // Zoom and scale.
    m_commands.OnCommand(kCmdZoomIn, [this](unsigned) {
        // The zoom factor runs against the picture size: a smaller factor is a larger picture, so
        // zooming in steps by -1. A factor of 0.5 appears as 200% in the map information.
        if (StepZoom(-1, nullptr))
            Invalidate();
    });
    m_commands.OnCommand(kCmdZoomOut, [this](unsigned) {
        if (StepZoom(1, nullptr))
            Invalidate();
    });
    m_commands.OnUpdate(kCmdZoomIn, [this](CCmdUI& ui) {
        const double zoom = m_pServer->GetZoom();
        // A factor of 0 stands for a source without a usable zoom and greys the command. At the
        // minimum itself there is no step left, hence the strict comparison.
        ui.Enable(zoom != 0 && zoom > m_pServer->GetMinZoom());
    });
    m_commands.OnUpdate(kCmdZoomOut, [this](CCmdUI& ui) {
        const double zoom = m_pServer->GetZoom();
        ui.Enable(zoom != 0 && zoom < m_pServer->GetMaxZoom());
    });
    m_commands.OnCommand(kCmdZoom100, [this](unsigned) {
        if (m_pServer->SetZoom(1.0))
            Invalidate();
    });
    m_commands.OnUpdate(kCmdZoom100, [this](CCmdUI& ui) {
        const double zoom = m_pServer->GetZoom();
        // At exactly 1.0 the command would change nothing, so it is greyed there too.
        ui.Enable(zoom != 0 && zoom != 1.0);
    });
    // The init captures in the lambdas below are needed because C++17 does not let a lambda
    // capture a structured binding by its plain name.
    for (const auto& [id, larger] : {std::pair(kCmdScaleIn, false), std::pair(kCmdScaleOut, true)}) {
        m_commands.OnCommand(id, [this, larger = larger](unsigned) {
            int scale = 0;
            // The order matters: scale holds 0 until NextScale has found a neighbour, and the
            // short circuit keeps that 0 from reaching SetScale.
            if (m_pServer->NextScale(m_pServer->GetScale(), larger, &scale) &&
                m_pServer->SetScale(scale, 1.0))
                Invalidate();
        });
        m_commands.OnUpdate(id, [this, larger = larger](CCmdUI& ui) {
            int scale = 0;
            // The scale found is thrown away here; only the answer whether there is a next one
            // counts.
            ui.Enable(m_pServer->NextScale(m_pServer->GetScale(), larger, &scale));
        });
    }

    // Map sources and navigation. World and Garmin maps are switched in
    // CRouteMapViewTools.cpp, the raster maps and their explorer in CRouteMapViewRaster.cpp.
    for (const auto& [id, next] : {std::pair(kCmdNextMap, true), std::pair(kCmdPrevMap, false)}) {
        // Command and update share StepMap, so the menu is enabled by the same tests that the step
        // itself makes. The null point stands for the centre of the view.
        m_commands.OnCommand(id, [this, next = next](unsigned) { StepMap(nullptr, next, false); });
        m_commands.OnUpdate(id, [this, next = next](CCmdUI& ui) { ui.Enable(StepMap(nullptr, next, true)); });
    }
    m_commands.OnCommand(kCmdGotoHome, [this](unsigned) {
        if (!GoHome()) {
            if (IMainFrame* frame = m_doc.GetFrame())
                frame->MessageBox(m_doc.GetMapCoverageMessage(), GetAppName(), BoxIcon::Warning,
                                  BoxButtons::Ok);
        }
    });
    // Home coordinates outside the valid range serve as "no home set" and grey the command.
    m_commands.OnUpdate(kCmdGotoHome,
                        [this](CCmdUI& ui) { ui.Enable(IsValidPosition(m_dHomeLon, m_dHomeLat)); });
    // GetCurrentOverlay may give null here; OnActivateOverlay answers that with false and changes
    // nothing.
    m_commands.OnCommand(kCmdGotoSelectedMap, [this](unsigned) { OnActivateOverlay(GetCurrentOverlay()); });
    m_commands.OnUpdate(kCmdGotoSelectedMap, [this](CCmdUI& ui) {
        ui.Enable(m_nMode == kModeMapSelect && GetCurrentOverlay() != nullptr);
    });
    m_commands.OnCommand(kCmdGotoPosition, [this](unsigned) { GotoPosition(); });
    m_commands.OnUpdate(kCmdGotoPosition,
                        [this](CCmdUI& ui) { ui.Enable(m_doc.GetDialogs().input != nullptr); });
    m_commands.OnCommand(kCmdSetHome, [this](unsigned) { SetHome(nullptr); });
    m_commands.OnUpdate(kCmdSetHome, [this](CCmdUI& ui) { ui.Enable(m_doc.GetDialogs().input != nullptr); });
    // Locking has two meanings. On a Garmin map it holds the level, as a flag of the server; on a
    // raster map it turns off the automatic change of sheet, which is a setting.
    m_commands.OnCommand(kCmdLockMap, [this](unsigned) {
        if (IsGarminCurrent()) {
            m_garminServer.LockLevel(!m_garminServer.IsLevelLocked());
        } else if (m_pServer->GetKind() == kTop50MapServerKind) {
            // Saved with the settings at exit, without an update: the raster server takes
            // the flag at once.
            Settings& live = m_doc.GetLiveSettings();
            live.m_MapAutoSwitch = !live.m_MapAutoSwitch;
            // The setting is changed even without a raster server object; the server is told only
            // if there is one.
            if (Top50MapServer* raster = RasterServer())
                raster->SetAutoSwitch(live.m_MapAutoSwitch);
        }
    });
    m_commands.OnUpdate(kCmdLockMap, [this](CCmdUI& ui) {
        const bool raster = m_pServer->GetKind() == kTop50MapServerKind;
        ui.Enable(raster || IsGarminCurrent());
        // The raster flag is the reverse of the mark: m_MapAutoSwitch true means unlocked and
        // shows no check. The Garmin flag is used as it is.
        ui.SetCheck(raster ? !m_doc.GetSettings().m_MapAutoSwitch
                           : IsGarminCurrent() && m_garminServer.IsLevelLocked());
    });

    // Map management.
    m_commands.OnCommand(kCmdExportMap, [this](unsigned) {
        IMainFrame* frame = m_doc.GetFrame();
        // Without a frame there is nobody to ask for a file name, so the command ends silently.
        if (!frame)
            return;
        FilePrompt prompt;
        prompt.open = false;
        prompt.titleId = kExportTitle;
        prompt.filter = kExportFilter;
        prompt.folderKey = L"MapExportDir";
        // Filter numbers start at 1, and kExportFilter has a single entry. ExportMap refuses any
        // other number, so a new format needs a change in both places.
        int filterIndex = 1;
        std::wstring path = frame->PromptFileName(prompt, filterIndex);
        // An empty path ends the command without a message, before anything has been written.
        if (path.empty())
            return;
        // The dialog leaves no trace in the exported image.
        frame->RedrawNow();
        ExportMap(path, filterIndex);
    });
    m_commands.OnUpdate(kCmdExportMap, [this](CCmdUI& ui) { ui.Enable(m_pServer->HasPixelData()); });
    m_commands.OnCommand(kCmdRecalibrateMap, [this](unsigned) {
        MapInfo info;
        // The source field of the map information, shown there as the path, is what identifies the
        // raster map to the document.
        m_pServer->GetInfo(info);
        m_doc.RecalibrateMap(info.m_source);
    });
    m_commands.OnUpdate(kCmdRecalibrateMap,
                        [this](CCmdUI& ui) { ui.Enable(m_pServer->GetKind() == kTop50MapServerKind); });
    m_commands.OnCommand(kCmdDownloadMap, [this](unsigned) { DownloadMap(nullptr); });
    m_commands.OnUpdate(kCmdDownloadMap, [this](CCmdUI& ui) { ui.Enable(m_download != nullptr); });
    m_commands.OnCommand(kCmdRefresh, [this](unsigned) {
        // The server is refreshed before the shading restarts, and one repaint at the end serves
        // both.
        m_pServer->Refresh();
        m_shading.Restart();
        Invalidate();
    });
    m_commands.OnUpdate(kCmdRefresh, [](CCmdUI& ui) { ui.Enable(true); });

    // Information and the Garmin map's switches.
    m_commands.OnCommand(kCmdMapInfo, [this](unsigned) {
        const DocDialogs& dialogs = m_doc.GetDialogs();
        if (!dialogs.info)
            return;
        std::unique_ptr<IDlgInfo> box = dialogs.info();
        // The factory may be set and still return no dialog, so both are tested.
        if (!box)
            return;
        InfoRequest request;
        request.caption = L"MapInfo";
        request.text = GetMapInfoText();
        request.section = L"Appearance\\DlgGarminMapInfo";
        // GetMapInfoText lines up its values with spaces, which needs a font of fixed pitch.
        request.fontFace = L"Courier New";
        request.fontPoints = 10;
        box->DoModal(request);
    });
    m_commands.OnUpdate(kCmdMapInfo, [this](CCmdUI& ui) {
        // World and Garmin maps can be described whenever they are current. A raster source must
        // first be able to name its map, since it may have none open.
        bool shown = m_pServer == &m_worldServer || IsGarminCurrent();
        if (!shown && m_pServer->GetKind() == kTop50MapServerKind) {
            std::wstring name;
            shown = m_pServer->GetName(name);
        }
        ui.Enable(shown && m_doc.GetDialogs().info != nullptr);
    });
    m_commands.OnCommand(kCmdMapKey, [](unsigned) { ShowNamedHelpTopic(L"HELP_GARMIN_MAP_KEY"); });
    m_commands.OnUpdate(kCmdMapKey,
                        [this](CCmdUI& ui) { ui.Enable(IsGarminCurrent() && HasNamedHelpTopicHandler()); });
    m_commands.OnCommand(kCmdMapItemInfo, [this](unsigned) {
        CPoint cursor;
        // The command acts on the spot under the mouse cursor, which may lie outside the map when
        // the command arrives. In that case nothing happens.
        if (GetCursorClientPos(&cursor) && GetClientRect().PtInRect(cursor))
            ShowMapItemInfo(&cursor);
    });
    m_commands.OnUpdate(kCmdMapItemInfo, [this](CCmdUI& ui) {
        CPoint cursor;
        // The chain relies on its order: GetCursorClientPos fills cursor before PtInRect reads it.
        ui.Enable(IsGarminCurrent() && m_garminServer.GetMap().HasMaps() &&
                  m_doc.GetDialogs().info != nullptr && GetCursorClientPos(&cursor) &&
                  GetClientRect().PtInRect(cursor));
    });
    m_commands.OnCommand(kCmdShowSubdivisions, [this](unsigned) {
        const std::wstring caption = kSubdivisionCaption;
        // The flag is inverted from the server's own value, so the view holds no second copy that
        // could drift from it.
        m_garminServer.SetShowSubdivisions(!m_garminServer.GetShowSubdivisions(), &caption);
        Invalidate();
    });
    m_commands.OnUpdate(kCmdShowSubdivisions, [this](CCmdUI& ui) {
        ui.Enable(IsGarminCurrent());
        // The server keeps its flag while another source is current, so the mark also asks whether
        // the Garmin map is the one shown.
        ui.SetCheck(IsGarminCurrent() && m_garminServer.GetShowSubdivisions());
    });
    m_commands.OnCommand(kCmdMapScale, [this](unsigned) {
        // The painter is not touched here. OnUpdate installs or removes m_scaleBar when the
        // SettingsScaleBar code arrives.
        Settings copy = m_doc.GetSettings();
        copy.m_ScaleBarEnable = !copy.m_ScaleBarEnable;
        m_doc.ApplySettings(copy);
    });
    m_commands.OnUpdate(kCmdMapScale, [this](CCmdUI& ui) {
        ui.Enable(true);
        // The mark follows what the view really paints and not the setting, so another extra
        // painter would clear it.
        ui.SetCheck(GetExtraPainter() == &m_scaleBar);
    });
}

// Builds the stencil for a drawing command and installs it. An id that is not a drawing command
// returns false before SetStencil, so the present stencil stays. The id goes into the stencil,
// where the radio mark of the menu finds it again.
bool CRouteMapView::StartDrawing(unsigned command)
{
    CMapStencil* stencil = nullptr;
    IDocCtrl* ctrl = m_ctrl;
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
        // Route and track tools change the cursor while they work and do so through this callback.
        // The window is looked up at each call because it may be gone by then. The callback holds
        // the view by its bare pointer, so the stencil must not use it after the view has ended.
        way->SetCursorSink([this](CursorId id) {
            if (IMapViewWindow* window = GetWindow())
                window->SetCursor(id);
        });
        stencil = way;
    }
    // The new stencil is handed over as a raw pointer and is not freed here.
    SetStencil(stencil);
    return true;
}

// Moves to a neighbouring Garmin level or raster sheet. The result tells whether such a step
// exists; with dryRun set the search runs in full but nothing changes. A null point means the
// centre of the view, and points are used for raster sheets only, as the Garmin branch steps the
// level of the whole view.
bool CRouteMapView::StepMap(const CPoint* point, bool next, bool dryRun)
{
    if (IsGarminCurrent()) {
        const unsigned level = m_garminServer.GetLevel();
        // Next leads to finer levels, that is to lower numbers: from level 3 it goes to 2, while
        // Prev goes to 4. Level 0 must be stopped here, since level is unsigned and 0 - 1 would
        // wrap to a huge number. At the other end, 15 is the last level.
        if (next ? level == 0 : level >= kMaxGarminLevel)
            return false;
        if (!dryRun && m_garminServer.SetLevel(next ? level - 1 : level + 1))
            Invalidate();
        return true;
    }
    Top50MapServer* raster = RasterServer();
    // The raster server may exist while another source is shown; stepping its sheets unseen would
    // confuse, so it must also be the current one.
    if (!raster || m_pServer != raster)
        return false;
    double lonLat[2] = {0, 0};
    if (point) {
        CPoint at = *point;
        // A point that has no position on the present sheet ends the step, since the sheets are
        // looked up by position.
        if (!raster->ClientToGeoPt(&at, &lonLat[0], &lonLat[1], 0))
            return false;
    } else if (!GetCenterLonLat(lonLat)) {
        return false;
    }
    std::list<Top50Map*> maps;
    Top50Map* current = nullptr;
    // The step needs at least one sheet that covers the position and a current map to start from.
    if (raster->GetMapsAt(lonLat[0], lonLat[1], &maps) == 0 || !raster->GetCurrentMap(&current) || !current)
        return false;
    // Next goes towards the front of the list, Prev towards the back; neither wraps.
    Top50Map* target = nullptr;
    // With the sheets A, B, C and B current, Next picks A and Prev picks C. With A current, Next
    // finds nothing and the method returns false.
    const auto at = std::find(maps.begin(), maps.end(), current);
    // The current sheet need not cover the position, for instance when the point lies beside it.
    // Both directions then take the first sheet of the list.
    if (at == maps.end())
        target = maps.front();
    else if (next && at != maps.begin())
        target = *std::prev(at);
    else if (!next && std::next(at) != maps.end())
        target = *std::next(at);
    if (!target)
        return false;
    // The dry run ends here, after the last test and before the first change to the server.
    if (dryRun)
        return true;
    CPoint pixel;
    const CRect& client = *raster->GetClientRect();
    CPoint offset(0, 0);
    // The distance from the middle of the window must be measured before SelectMap, while the old
    // sheet still gives the pixel. In a client area of 800 by 600 the middle is (400, 300), so a
    // position at pixel (500, 200) has the offset (100, -100). If the conversion fails, the offset
    // stays zero and the position ends up in the middle.
    if (raster->GeoToClientPt(lonLat[0], lonLat[1], &pixel, 1))
        offset =
            CPoint(pixel.x - (client.left + client.right) / 2, pixel.y - (client.top + client.bottom) / 2);
    raster->SelectMap(target);
    // The position stays under the same pixel on the new sheet, which must not be swapped
    // for a neighbour on the way.
    const bool autoSwitch = raster->GetAutoSwitch();
    raster->SetAutoSwitch(false);
    // SetCenter first brings the position to the middle, then the scroll by the negated offset,
    // (-100, 100) in the example above, brings it back to its old pixel.
    raster->SetCenter(lonLat[0], lonLat[1]);
    raster->ScrollBy(-offset.x, -offset.y);
    // The earlier value is put back instead of a plain true, because the map may have been locked
    // by the user.
    raster->SetAutoSwitch(autoSwitch);
    Invalidate();
    return true;
}

// The flag is turned round here: StepMap expects "next" where this method is given "previous".
void CRouteMapView::CycleMapAt(const CPoint* anchor, bool previous)
{
    StepMap(anchor, !previous, false);
}

// Opens the raster sheet behind an outline. The raster source is searched among the servers, so
// this also works while a different source is shown.
bool CRouteMapView::OnActivateOverlay(Sheetline* overlay)
{
    IMapServer* raster = FindServer(kTop50MapServerKind);
    if (!overlay || !raster)
        return false;
    IMainFrame* frame = m_doc.GetFrame();
    if (frame)
        frame->BeginWaitCursor();
    // The sheet is selected before the source is switched. If that fails, the view stays on the
    // source it had. There must be no return between here and EndWaitCursor, or the wait cursor
    // would stay.
    const bool selected = raster->SelectMapSheet(overlay);
    if (selected) {
        if (m_pServer != raster)
            SetServer(raster);
        Invalidate();
    }
    if (frame)
        frame->EndWaitCursor();
    return selected;
}

// Offers a position for confirmation and stores it as home. Without a point it takes the middle of
// the client area. It returns false when the spot has no position, no dialog is available or the
// dialog is not confirmed, and the settings are then unchanged.
bool CRouteMapView::SetHome(const CPoint* point)
{
    const CRect& client = *m_pServer->GetClientRect();
    const CPoint at =
        point ? *point : CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    double lon = 0, lat = 0;
    if (!m_pServer->ClientToGeoPt(&at, &lon, &lat, 1))
        return false;
    const DocDialogs& dialogs = m_doc.GetDialogs();
    std::unique_ptr<IDlgInput> box = dialogs.input ? dialogs.input() : nullptr;
    if (!box)
        return false;
    Settings copy = m_doc.GetSettings();
    // Starts with the position of the spot and is overwritten by the validator with what the user
    // confirmed. Index 0 is the longitude, whereas FormatLatLon below takes the latitude first.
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
    // m_dHomeLon and m_dHomeLat are not set here; OnUpdate copies them from the settings on the
    // SettingsHome code.
    m_doc.ApplySettings(copy);
    return true;
}

// Describes the Garmin items at a point, or at the middle of the client area if point is null.
// With another source current it reports that no items were found.
void CRouteMapView::ShowMapItemInfo(const CPoint* point)
{
    const CRect& client = *m_pServer->GetClientRect();
    const CPoint at =
        point ? *point : CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    IMainFrame* frame = m_doc.GetFrame();
    if (frame)
        frame->BeginWaitCursor();
    std::wstring description;
    const bool found = IsGarminCurrent() && m_garminServer.DescribeItemsAt(at, description);
    // The wait cursor is taken back before any box opens, on both the successful and the empty
    // path.
    if (frame)
        frame->EndWaitCursor();
    if (!found) {
        if (frame)
            frame->MessageBox(L"No items found.", L"Garmin Map Item Info", BoxIcon::Warning, BoxButtons::Ok);
        return;
    }
    std::wstring text;
    double lon = 0, lat = 0;
    // The heading with position and level is an extra: if the pixel has no position, the
    // description is shown without it.
    if (m_pServer->ClientToGeo(at.x, at.y, &lon, &lat, 0)) {
        const Settings& s = m_doc.GetSettings();
        const unsigned level = m_garminServer.GetLevel();
        text =
            StrFormat(L"Position[lat,lon]:%s\nMap level:%i\n",
                      FormatLatLon(lat, lon, false, s.m_UnitsLatFormat, s.m_UnitsLonFormat).c_str(), level);
        // Level 0 is the most detailed, so the warning about shifted positions is added from level
        // 1 upwards.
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

// Asks for a position and either centres the map there or sets the marker on it. The result is
// false both for an abandoned dialog and for a position the map cannot reach, but only the latter
// brings up a message.
bool CRouteMapView::GotoPosition()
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
    // The state of the check box is read from the request after the dialog has returned. Checked
    // means that the map itself moves and no marker is set.
    if (request.checked) {
        moved = m_pServer->SetCenter(position[0], position[1]);
        if (moved)
            Invalidate();
    } else {
        MapMarker marker;
        marker.lon = position[0];
        marker.lat = position[1];
        marker.shown = true;
        // Asks for the marker to be brought into view, as the position typed may lie far outside
        // the visible part.
        marker.ensureVisible = true;
        moved = SetMarker(marker);
    }
    if (!moved) {
        if (IMainFrame* frame = m_doc.GetFrame())
            frame->MessageBox(m_doc.GetMapCoverageMessage(), GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
    }
    return moved;
}

// Writes the current map to a bitmap file. True means that the file was written; a failure shows a
// message if there is a frame and returns false in either case.
bool CRouteMapView::ExportMap(const std::wstring& path, int filterIndex)
{
    IMainFrame* frame = m_doc.GetFrame();
    // Returns false in every case, so that a failing path can warn and return in one statement.
    const auto warn = [frame](const wchar_t* text) {
        if (frame)
            frame->MessageBox(text, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
        return false;
    };
    if (filterIndex != 1)
        return warn(kUnsupportedFormat);
    // A name without extension gets the format's own.
    std::wstring target = path;
    // A dot counts as an extension only after the last slash. In "/maps.v2/alps" the dot is at 5
    // and the slash at 8, so ".bmp" is added; "alps.png" keeps its name, though the content is
    // still a bitmap.
    const size_t slash = target.find_last_of(L'/');
    const size_t dot = target.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        target += L".bmp";
    if (frame)
        frame->BeginWaitCursor();
    const bool written = MapBitmapWriter::Write(*m_pServer, target);
    if (frame)
        frame->EndWaitCursor();
    // The warning runs only if the writing failed, and its false then becomes the result.
    return written || warn(kExportFailed);
}

std::wstring CRouteMapView::GetMapInfoText()
{
    MapInfo info;
    m_pServer->GetInfo(info);
    const double zoom = m_pServer->GetZoom();
    // A zoom factor of 0 has no percentage to show.
    const std::wstring zoomText = zoom == 0 ? std::wstring(L"---") : StrFormat(L"%.0lf%%", 100.0 / zoom);
    // A negative scale is raised to 0 first, since the cast to unsigned would turn it into a huge
    // number. The address space is shifted by 20 bits from bytes to MiB, so 3221225472 bytes give
    // 3072. The c_str pointers of the temporary strings are valid until the whole statement has
    // ended.
    std::wstring text = StrFormat(
        L"Name:   %s\nPath:   %s\nSize:   %ix%i px\nScale:  1:%s\nColors: %i bit\nZoom:   %s\n"
        L"Available Address Space: %I64u MiB",
        info.m_name.c_str(), info.m_source.c_str(), info.m_width, info.m_height,
        FormatThousands(static_cast<uint64_t>(std::max(info.m_scale, 0)), L' ').c_str(), info.m_bitsPerPixel,
        zoomText.c_str(), static_cast<uint64_t>(GetAvailableAddressSpace() >> 20));
    // The note is optional, and the blank line before it is added only along with it.
    if (!info.m_note.empty())
        text += L"\n\n" + info.m_note;
    return text;
}
