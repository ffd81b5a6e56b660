// The document's menu commands that are not edits of the project: undo and redo, the
// device transfers, the routing and unit switches, the map tools and lists, the tracker.
#include <algorithm>
#include <iterator>

#include "core/CAppDoc.h"
#include "core/UpdateCodes.h"
#include "core/UpdateHint.h"
#include "core/services/IMapImportWindow.h"
#include "model/text/Format.h"

namespace DocMenuCommand {

std::span<const unsigned> All()
{
    static constexpr unsigned kAll[] = {
        kGeoCalculator,
        kGarminMapAnalysis,
        kTypImageImporter,
        kTypPolygonOrder,
        kPreferences,
        kHideTrackSegments,
        33202,
        33203,
        33204,
        33205,
        33206,
        33207,
        kMetric,
        kImperial,
        kNoTracks,
        kNoFerry,
        kNoTollRoads,
        kMapReload,
        kImportMap,
        kSendWaypoints,
        kSendRoutes,
        kSendTracks,
        kReceiveWaypoints,
        kReceiveRoutes,
        kReceiveTracks,
        kUsb,
        kCom,
        kHideTracker,
        kUpdates,
        kUndo,
        kRedo,
    };
    static_assert(std::is_sorted(std::begin(kAll), std::end(kAll)));
    return kAll;
}

} // namespace DocMenuCommand

namespace {

using namespace DocMenuCommand;

// The bit of the routing flags each avoidance command toggles.
int RoutingFlagBit(unsigned id)
{
    switch (id) {
    case kNoTracks:
        return 4;
    case kNoFerry:
        return 1;
    case kNoTollRoads:
        return 2;
    default:
        return 0;
    }
}

MenuDialog DialogOf(unsigned id)
{
    switch (id) {
    case kGeoCalculator:
        return MenuDialog::GeoCalculator;
    case kGarminMapAnalysis:
        return MenuDialog::GarminMapAnalysis;
    case kTypImageImporter:
        return MenuDialog::TypImageImporter;
    case kTypPolygonOrder:
        return MenuDialog::TypPolygonOrder;
    default:
        return MenuDialog::MapImport;
    }
}

} // namespace

bool CAppDoc::OnMenuCommand(unsigned id)
{
    IMenuDialogs* dialogs = m_services.menuDialogs;
    MetaItem list;
    switch (id) {
    case kUndo:
        m_cmdProcessor.Undo();
        return true;
    case kRedo:
        m_cmdProcessor.Redo();
        return true;
    case kGeoCalculator:
    case kGarminMapAnalysis:
    case kTypImageImporter:
    case kTypPolygonOrder:
        if (!dialogs || !dialogs->HasDialog(DialogOf(id)))
            return true;
        if (id == kGeoCalculator)
            dialogs->ShowGeoCalculator();
        else if (id == kGarminMapAnalysis)
            dialogs->ShowGarminMapAnalysis(m_settings.m_GarminMap.m_MapFile,
                                           m_settings.m_GarminMap.m_TypFile);
        else if (id == kTypImageImporter)
            dialogs->ShowTypImageImporter();
        else
            dialogs->ShowTypPolygonOrder();
        return true;
    case kPreferences:
        OnPreferences(-1);
        return true;
    case kHideTrackSegments:
        m_settings.m_ConcatTrkSeg = !m_settings.m_ConcatTrkSeg;
        BroadcastUpdate(nullptr, kUpdateConcatTrackSegments, nullptr);
        return true;
    case kMetric:
    case kImperial: {
        const int system = static_cast<int>(id - kMetric);
        if (m_settings.m_SystemOfMeasurement != system) {
            m_settings.m_SystemOfMeasurement = system;
            BroadcastUpdate(nullptr, static_cast<int>(SettingsGroup::Units), nullptr);
        }
        return true;
    }
    case kNoTracks:
    case kNoFerry:
    case kNoTollRoads:
        m_settings.m_RoutingProfileFlags ^= RoutingFlagBit(id);
        BroadcastUpdate(nullptr, static_cast<int>(SettingsGroup::Routing), nullptr);
        return true;
    case kMapReload:
        BroadcastUpdate(nullptr, kUpdateMapReload, nullptr);
        return true;
    case kImportMap:
        OnImportMap();
        return true;
    case kSendWaypoints:
    case kReceiveWaypoints:
        list.SetWaypointList(&m_project.m_waypoints);
        break;
    case kSendRoutes:
    case kReceiveRoutes:
        list.SetRouteList(&m_project.m_routes);
        break;
    case kSendTracks:
    case kReceiveTracks:
        list.SetTrackList(&m_project.m_tracks);
        break;
    case kUsb:
        m_settings.m_DeviceInterface = 1;
        return true;
    case kCom:
        m_settings.m_DeviceInterface = 0;
        return true;
    case kHideTracker: {
        // An empty hint: no item and no point, so every view and pane drops the tracker.
        CUpdateHint hint;
        BroadcastUpdate(nullptr, kUpdateTracker, &hint);
        return true;
    }
    case kUpdates:
        OnCheckForUpdates();
        return true;
    default:
        if (id >= kRoutingFirst && id <= kRoutingLast) {
            m_settings.m_RoutingProfileType = static_cast<int>(id - kRoutingFirst);
            BroadcastUpdate(nullptr, static_cast<int>(SettingsGroup::Routing), nullptr);
            return true;
        }
        return false;
    }
    // The device transfers: everything of the list. Routes arrive as tracks.
    MenuCommandState state;
    if (!GetMenuCommandState(id, state) || !state.enabled)
        return true;
    if (id >= kSendWaypoints && id <= kSendTracks)
        SendToDevice(list, IndexSet(0, static_cast<int32_t>(list.GetCount())), false);
    else
        ReceiveFromDevice(list, id == kReceiveRoutes);
    return true;
}

bool CAppDoc::GetMenuCommandState(unsigned id, MenuCommandState& state) const
{
    state = MenuCommandState();
    const IMenuDialogs* dialogs = m_services.menuDialogs;
    switch (id) {
    case kUndo:
        state.enabled = m_cmdProcessor.CanUndo();
        return true;
    case kRedo:
        state.enabled = m_cmdProcessor.CanRedo();
        return true;
    case kGeoCalculator:
    case kGarminMapAnalysis:
    case kTypImageImporter:
    case kTypPolygonOrder:
    case kImportMap:
        state.enabled = dialogs && dialogs->HasDialog(DialogOf(id));
        return true;
    case kHideTrackSegments:
        state.check = m_settings.m_ConcatTrkSeg ? 1 : 0;
        return true;
    case kMetric:
    case kImperial:
        state.radio = m_settings.m_SystemOfMeasurement == static_cast<int>(id - kMetric) ? 1 : 0;
        return true;
    case kNoTracks:
    case kNoFerry:
    case kNoTollRoads:
        state.check = (m_settings.m_RoutingProfileFlags & RoutingFlagBit(id)) ? 1 : 0;
        return true;
    case kSendWaypoints:
        state.enabled = m_project.m_waypoints.m_points.GetCount() > 0;
        return true;
    case kSendRoutes:
        state.enabled = m_project.m_routes.GetCount() > 0;
        return true;
    case kSendTracks:
        state.enabled = m_project.m_tracks.GetCount() > 0;
        return true;
    case kUsb:
        state.check = m_settings.m_DeviceInterface == 1 ? 1 : 0;
        return true;
    case kCom:
        state.check = m_settings.m_DeviceInterface == 0 ? 1 : 0;
        return true;
    case kPreferences:
    case kMapReload:
    case kReceiveWaypoints:
    case kReceiveRoutes:
    case kReceiveTracks:
    case kHideTracker:
    case kUpdates:
        return true;
    default:
        if (id >= kRoutingFirst && id <= kRoutingLast) {
            state.radio = m_settings.m_RoutingProfileType == static_cast<int>(id - kRoutingFirst) ? 1 : 0;
            return true;
        }
        return false;
    }
}

void CAppDoc::OnImportMap()
{
    if (m_mapImport && m_mapImportClosed)
        SetMapImportWindow(nullptr);
    m_mapImportClosed = false;
    if (m_mapImport) {
        m_mapImport->Activate();
        return;
    }
    IMenuDialogs* dialogs = m_services.menuDialogs;
    if (!dialogs || !dialogs->HasDialog(MenuDialog::MapImport))
        return;
    // The window lives on after it closes until the next command asks for it: it may
    // report its closing from inside its own handlers.
    SetMapImportWindow(dialogs->CreateMapImport(m_settings, *this, [this] { m_mapImportClosed = true; }));
}

bool CAppDoc::RecalibrateMap(const std::wstring& path)
{
    OnImportMap();
    if (!m_mapImport || m_mapImportClosed)
        return false;
    if (m_mapImport->OpenImageFile(path))
        return true;
    MessageBox(
        StrFormat(L"%s\n\nCan't recalibrate map due to another map calibration process.", path.c_str()),
        BoxIcon::Warning);
    m_mapImport->Activate();
    return false;
}

void CAppDoc::ShowMapListDropDown(int x, int y)
{
    IMenuDialogs* dialogs = m_services.menuDialogs;
    if (m_mapListOpen || !dialogs || !dialogs->HasDialog(MenuDialog::MapList))
        return;
    m_mapListOpen = dialogs->ShowMapList(*this, x, y, [this] { m_mapListOpen = false; });
}
