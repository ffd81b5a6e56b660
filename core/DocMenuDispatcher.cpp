/*
 * Carries out the menu commands that leave the project's items alone and works out what their menu
 * items show. OnMenuCommand acts on an id, and GetMenuCommandState computes enabled, check and
 * radio from the live settings, the project and the installed dialogs at the moment it is asked.
 * The two share the settings record, so a switch needs no stored menu state. TransferList also
 * asks GetMenuCommandState before it touches a device. A new command needs a place in the sorted
 * table, in OnMenuCommand and in GetMenuCommandState.
 */
#include "core/DocMenuDispatcher.h"

#include <algorithm>
#include <iterator>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/settings/Settings.h"
#include "resources/CommandIds.h"

namespace DocMenuCommand {

// The span points into a table of static storage, so callers may keep it after the call.
std::span<const unsigned> All()
{
    static constexpr unsigned kAll[] = {
        kCmdGeoCalculator,
        kCmdGarminMapAnalysis,
        kCmdTypImageImporter,
        kCmdTypPolygonOrder,
        kCmdPreferences,
        kCmdHideTrackSegments,
        kCmdRoutingNone,
        kCmdRoutingCar,
        kCmdRoutingRaceBike,
        kCmdRoutingMountainBike,
        kCmdRoutingCityBike,
        kCmdRoutingPedestrian,
        kCmdMetric,
        kCmdImperial,
        kCmdNoTracks,
        kCmdNoFerry,
        kCmdNoTollRoads,
        kCmdMapReload,
        kCmdImportMap,
        kCmdSendWaypoints,
        kCmdSendRoutes,
        kCmdSendTracks,
        kCmdReceiveWaypoints,
        kCmdReceiveRoutes,
        kCmdReceiveTracks,
        kCmdUsb,
        kCmdCom,
        kCmdHideTracker,
        kCmdUpdates,
        kCmdUndo,
        kCmdRedo,
    };
    // A table out of numeric order stops the build here, so a new id goes where its value belongs,
    // not beside related commands.
    static_assert(std::is_sorted(std::begin(kAll), std::end(kAll)));
    return kAll;
}

} // namespace DocMenuCommand

namespace {

using namespace DocMenuCommand;

// The bit of the routing flags each avoidance command toggles.
int RoutingFlagBit(unsigned id)
{
    // The bits do not follow the order of the ids, so they are listed one by one rather than
    // shifted from the id. Any other id gives 0, which changes nothing when XORed and tests as
    // unset.
    switch (id) {
    case kCmdNoTracks:
        return 4;
    case kCmdNoFerry:
        return 1;
    case kCmdNoTollRoads:
        return 2;
    default:
        return 0;
    }
}

// The default serves kCmdImportMap, which only the state handler passes in; ShowMapTool is called
// with the four named ids alone.
MenuDialog DialogOf(unsigned id)
{
    switch (id) {
    case kCmdGeoCalculator:
        return MenuDialog::GeoCalculator;
    case kCmdGarminMapAnalysis:
        return MenuDialog::GarminMapAnalysis;
    case kCmdTypImageImporter:
        return MenuDialog::TypImageImporter;
    case kCmdTypPolygonOrder:
        return MenuDialog::TypPolygonOrder;
    default:
        return MenuDialog::MapImport;
    }
}

void ShowMapTool(IMenuDialogs* dialogs, unsigned id, const Settings& settings)
{
    // Repeats the test that greys the menu item, because a command can arrive without its item
    // having been updated. OnMenuCommand still reports such a command as handled.
    if (!dialogs || !dialogs->HasDialog(DialogOf(id)))
        return;
    if (id == kCmdGeoCalculator)
        dialogs->ShowGeoCalculator();
    else if (id == kCmdGarminMapAnalysis)
        dialogs->ShowGarminMapAnalysis(settings.m_GarminMap.m_MapFile, settings.m_GarminMap.m_TypFile);
    else if (id == kCmdTypImageImporter)
        dialogs->ShowTypImageImporter();
    else
        dialogs->ShowTypPolygonOrder();
}

} // namespace

DocMenuDispatcher::DocMenuDispatcher(CAppDoc& doc, Settings& settings, const DocumentServices& services)
    : m_doc(doc), m_settings(settings), m_services(services)
{
}

// True means the id is one of ours, not that the action succeeded: results of undo, transfers and
// the update check are not passed on.
bool DocMenuDispatcher::OnMenuCommand(unsigned id)
{
    switch (id) {
    case kCmdUndo:
        m_doc.GetCmdProcessor().Undo();
        return true;
    case kCmdRedo:
        m_doc.GetCmdProcessor().Redo();
        return true;
    case kCmdGeoCalculator:
    case kCmdGarminMapAnalysis:
    case kCmdTypImageImporter:
    case kCmdTypPolygonOrder:
        ShowMapTool(m_services.menuDialogs, id, m_settings);
        return true;
    case kCmdPreferences:
        // A page asked for (the Garmin Map page when no configuration exists) opens once.
        m_doc.OnPreferences(m_doc.GetPreferencesPage());
        // Cleared after the call, since the page is read as its argument. A page asked for while
        // OnPreferences runs is dropped as well.
        m_doc.SetPreferencesPage(-1);
        return true;
    case kCmdHideTrackSegments:
        // As with the other switches that broadcast, the setting changes first, so a listener that
        // reads the settings while handling the update finds the new value.
        m_settings.m_ConcatTrkSeg = !m_settings.m_ConcatTrkSeg;
        m_doc.BroadcastUpdate(nullptr, UpdateCode::ConcatTrackSegments, nullptr);
        return true;
    case kCmdMetric:
    case kCmdImperial: {
        // The stored value is the distance from kCmdMetric: 0 for metric and, as long as
        // kCmdImperial is the very next id, 1 for imperial. Choosing the system already in use
        // sends no broadcast.
        const int system = static_cast<int>(id - kCmdMetric);
        if (m_settings.m_SystemOfMeasurement != system) {
            m_settings.m_SystemOfMeasurement = system;
            m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsUnits, nullptr);
        }
        return true;
    }
    case kCmdNoTracks:
    case kCmdNoFerry:
    case kCmdNoTollRoads:
        // XOR flips one avoidance and keeps the others: with flags 5 (tracks 4, ferry 1),
        // kCmdNoFerry leaves 4, and a second use brings back 5.
        m_settings.m_RoutingProfileFlags ^= RoutingFlagBit(id);
        m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsRouting, nullptr);
        return true;
    case kCmdMapReload:
        m_doc.BroadcastUpdate(nullptr, UpdateCode::MapReload, nullptr);
        return true;
    case kCmdImportMap:
        m_doc.OnImportMap();
        return true;
    case kCmdSendWaypoints:
    case kCmdSendRoutes:
    case kCmdSendTracks:
    case kCmdReceiveWaypoints:
    case kCmdReceiveRoutes:
    case kCmdReceiveTracks:
        TransferList(id);
        return true;
    case kCmdUsb:
        m_settings.m_DeviceInterface = 1;
        return true;
    case kCmdCom:
        m_settings.m_DeviceInterface = 0;
        return true;
    case kCmdHideTracker: {
        // An empty hint: no item and no point, so every view and pane drops the tracker.
        CUpdateHint hint;
        m_doc.BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
        return true;
    }
    case kCmdUpdates:
        m_doc.OnCheckForUpdates();
        return true;
    default:
        // The profile type is the offset from kCmdRoutingNone, so the ids of this group must stay
        // consecutive and in the order of the stored types. Unlike the units, choosing the current
        // profile again does broadcast.
        if (id >= kCmdRoutingNone && id <= kCmdRoutingPedestrian) {
            m_settings.m_RoutingProfileType = static_cast<int>(id - kCmdRoutingNone);
            m_doc.BroadcastUpdate(nullptr, UpdateCode::SettingsRouting, nullptr);
            return true;
        }
        return false;
    }
}

void DocMenuDispatcher::TransferList(unsigned id)
{
    ProjectData& project = m_doc.GetProject();
    // The item only refers to the project's own list, picked by what is transferred; the direction
    // is decided further down.
    MetaItem list;
    if (id == kCmdSendWaypoints || id == kCmdReceiveWaypoints)
        list.SetWaypointList(&project.m_waypoints);
    else if (id == kCmdSendRoutes || id == kCmdReceiveRoutes)
        list.SetRouteList(&project.m_routes);
    else
        list.SetTrackList(&project.m_tracks);
    MenuCommandState state;
    // The menu's own rule decides, so sending an empty list ends here before any device call,
    // while receiving is open to an empty project.
    if (!GetMenuCommandState(id, state) || !state.enabled)
        return;
    // Relies on the three send ids lying together, with no receive id among them. With 3 waypoints
    // the whole list goes out as IndexSet(0, 3). In the other branch the flag is true for routes
    // alone.
    if (id >= kCmdSendWaypoints && id <= kCmdSendTracks)
        m_doc.SendToDevice(list, IndexSet(0, static_cast<int32_t>(list.GetCount())), false);
    else
        m_doc.ReceiveFromDevice(list, id == kCmdReceiveRoutes);
}

bool DocMenuDispatcher::GetMenuCommandState(unsigned id, MenuCommandState& state) const
{
    // Starts from the defaults, so nothing left in the caller's struct shows through; an unknown
    // id therefore also resets `state` before false is returned.
    state = MenuCommandState();
    const IMenuDialogs* dialogs = m_services.menuDialogs;
    const ProjectData& project = m_doc.GetProject();
    switch (id) {
    case kCmdUndo:
        state.enabled = m_doc.GetCmdProcessor().CanUndo();
        return true;
    case kCmdRedo:
        state.enabled = m_doc.GetCmdProcessor().CanRedo();
        return true;
    case kCmdGeoCalculator:
    case kCmdGarminMapAnalysis:
    case kCmdTypImageImporter:
    case kCmdTypPolygonOrder:
    case kCmdImportMap:
        state.enabled = dialogs && dialogs->HasDialog(DialogOf(id));
        return true;
    case kCmdHideTrackSegments:
        state.check = m_settings.m_ConcatTrkSeg ? 1 : 0;
        return true;
    case kCmdMetric:
    case kCmdImperial:
        // Each item of the group is compared by itself, so 0 clears the mark of the one not
        // chosen, whereas -1 would mean that the command has no mark at all.
        state.radio = m_settings.m_SystemOfMeasurement == static_cast<int>(id - kCmdMetric) ? 1 : 0;
        return true;
    case kCmdNoTracks:
    case kCmdNoFerry:
    case kCmdNoTollRoads:
        state.check = (m_settings.m_RoutingProfileFlags & RoutingFlagBit(id)) ? 1 : 0;
        return true;
    case kCmdSendWaypoints:
        state.enabled = project.m_waypoints.m_points.GetCount() > 0;
        return true;
    case kCmdSendRoutes:
        state.enabled = project.m_routes.GetCount() > 0;
        return true;
    case kCmdSendTracks:
        state.enabled = project.m_tracks.GetCount() > 0;
        return true;
    case kCmdUsb:
        state.check = m_settings.m_DeviceInterface == 1 ? 1 : 0;
        return true;
    case kCmdCom:
        state.check = m_settings.m_DeviceInterface == 0 ? 1 : 0;
        return true;
    // These are listed although they set nothing: they stay enabled without a mark, and leaving
    // one out would make the command look unknown.
    case kCmdPreferences:
    case kCmdMapReload:
    case kCmdReceiveWaypoints:
    case kCmdReceiveRoutes:
    case kCmdReceiveTracks:
    case kCmdHideTracker:
    case kCmdUpdates:
        return true;
    default:
        if (id >= kCmdRoutingNone && id <= kCmdRoutingPedestrian) {
            state.radio = m_settings.m_RoutingProfileType == static_cast<int>(id - kCmdRoutingNone) ? 1 : 0;
            return true;
        }
        return false;
    }
}
