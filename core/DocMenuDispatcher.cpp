#include "core/DocMenuDispatcher.h"

#include <algorithm>
#include <iterator>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/settings/Settings.h"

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

void ShowMapTool(IMenuDialogs* dialogs, unsigned id, const Settings& settings)
{
    if (!dialogs || !dialogs->HasDialog(DialogOf(id)))
        return;
    if (id == kGeoCalculator)
        dialogs->ShowGeoCalculator();
    else if (id == kGarminMapAnalysis)
        dialogs->ShowGarminMapAnalysis(settings.m_GarminMap.m_MapFile, settings.m_GarminMap.m_TypFile);
    else if (id == kTypImageImporter)
        dialogs->ShowTypImageImporter();
    else
        dialogs->ShowTypPolygonOrder();
}

} // namespace

DocMenuDispatcher::DocMenuDispatcher(CAppDoc& doc, Settings& settings, const DocumentServices& services)
    : m_doc(doc), m_settings(settings), m_services(services)
{
}

bool DocMenuDispatcher::OnMenuCommand(unsigned id)
{
    switch (id) {
    case kUndo:
        m_doc.GetCmdProcessor().Undo();
        return true;
    case kRedo:
        m_doc.GetCmdProcessor().Redo();
        return true;
    case kGeoCalculator:
    case kGarminMapAnalysis:
    case kTypImageImporter:
    case kTypPolygonOrder:
        ShowMapTool(m_services.menuDialogs, id, m_settings);
        return true;
    case kPreferences:
        // A page asked for (the Garmin Map page when no configuration exists) opens once.
        m_doc.OnPreferences(m_doc.GetPreferencesPage());
        m_doc.SetPreferencesPage(-1);
        return true;
    case kHideTrackSegments:
        m_settings.m_ConcatTrkSeg = !m_settings.m_ConcatTrkSeg;
        m_doc.BroadcastUpdate(nullptr, UpdateCode::ConcatTrackSegments, nullptr);
        return true;
    case kMetric:
    case kImperial: {
        const int system = static_cast<int>(id - kMetric);
        if (m_settings.m_SystemOfMeasurement != system) {
            m_settings.m_SystemOfMeasurement = system;
            m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsUnits, nullptr);
        }
        return true;
    }
    case kNoTracks:
    case kNoFerry:
    case kNoTollRoads:
        m_settings.m_RoutingProfileFlags ^= RoutingFlagBit(id);
        m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsRouting, nullptr);
        return true;
    case kMapReload:
        m_doc.BroadcastUpdate(nullptr, UpdateCode::MapReload, nullptr);
        return true;
    case kImportMap:
        m_doc.OnImportMap();
        return true;
    case kSendWaypoints:
    case kSendRoutes:
    case kSendTracks:
    case kReceiveWaypoints:
    case kReceiveRoutes:
    case kReceiveTracks:
        TransferList(id);
        return true;
    case kUsb:
        m_settings.m_DeviceInterface = 1;
        return true;
    case kCom:
        m_settings.m_DeviceInterface = 0;
        return true;
    case kHideTracker: {
        // An empty hint: no item and no point, so every view and pane drops the tracker.
        CUpdateHint hint;
        m_doc.BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
        return true;
    }
    case kUpdates:
        m_doc.OnCheckForUpdates();
        return true;
    default:
        if (id >= kRoutingFirst && id <= kRoutingLast) {
            m_settings.m_RoutingProfileType = static_cast<int>(id - kRoutingFirst);
            m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsRouting, nullptr);
            return true;
        }
        return false;
    }
}

void DocMenuDispatcher::TransferList(unsigned id)
{
    ProjectData& project = m_doc.GetProject();
    MetaItem list;
    if (id == kSendWaypoints || id == kReceiveWaypoints)
        list.SetWaypointList(&project.m_waypoints);
    else if (id == kSendRoutes || id == kReceiveRoutes)
        list.SetRouteList(&project.m_routes);
    else
        list.SetTrackList(&project.m_tracks);
    MenuCommandState state;
    if (!GetMenuCommandState(id, state) || !state.enabled)
        return;
    if (id >= kSendWaypoints && id <= kSendTracks)
        m_doc.SendToDevice(list, IndexSet(0, static_cast<int32_t>(list.GetCount())), false);
    else
        m_doc.ReceiveFromDevice(list, id == kReceiveRoutes);
}

bool DocMenuDispatcher::GetMenuCommandState(unsigned id, MenuCommandState& state) const
{
    state = MenuCommandState();
    const IMenuDialogs* dialogs = m_services.menuDialogs;
    const ProjectData& project = m_doc.GetProject();
    switch (id) {
    case kUndo:
        state.enabled = m_doc.GetCmdProcessor().CanUndo();
        return true;
    case kRedo:
        state.enabled = m_doc.GetCmdProcessor().CanRedo();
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
        state.enabled = project.m_waypoints.m_points.GetCount() > 0;
        return true;
    case kSendRoutes:
        state.enabled = project.m_routes.GetCount() > 0;
        return true;
    case kSendTracks:
        state.enabled = project.m_tracks.GetCount() > 0;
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
