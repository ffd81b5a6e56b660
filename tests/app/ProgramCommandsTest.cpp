// Every command a user can reach in the running program: the main menu, the context menus
// of the project tree and the point list, and the default shortcut set. Each one has a
// handler, and its enabled state with a fresh project and with a GPX file open is the one
// its command table gives; a command greyed for good is named here with its reason.
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QTest>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "core/CAppDoc.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/FakeWindowLayer.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MenuIterator.h"
#include "platform/qt/ModalHelper.h"
#include "resources/Accelerators.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/TestSupport.h"
#include "views/CProjectView.h"
#include "views/pointlist/CPtsView.h"
#include "views/pointlist/PointListCommands.h"
#include "views/tree/ProjectTreeCommands.h"

namespace {

// The state of a command: enabled, greyed, or enabled when the machine has a printer.
enum State : char { E = 'E', G = '-', P = 'P' };

struct Row {
    unsigned id;
    State fresh; // a new, empty project
    State gpx;   // tests/data/gpx/map_items.gpx open, its first item selected
    // Why the command is greyed for good; empty for a command that enables.
    const char* greyedBecause = "";
};

// Commands of the active view and the whole window, the map view active (as the program
// starts). The conditions are the command tables' own.
// clang-format off
constexpr Row kMapActive[] = {
    {kCmdNew, E, E}, // New
    {kCmdFileOpen, E, E}, // Open...
    {kCmdFileSave, E, E}, // Save
    {kCmdFileSaveAs, E, E}, // Save As...
    {kCmdFileImport, E, E}, // Import...
    {kCmdFileExport, E, E}, // Export...
    {kCmdFileReload, G, E}, // Reload
    {kCmdFilePrint, E, E}, // Print...
    {kCmdFilePrintPreview, E, E}, // Print Preview
    {kCmdFilePrintSetup, E, E}, // Print Setup...
    {kCmdRecentFile, G, E}, // Recent File
    {kCmdClearRecentFiles, G, E}, // Clear
    {kCmdAppExit, E, E}, // Exit
    {kCmdUndo, G, G, "nothing done yet"}, // Undo
    {kCmdRedo, G, G, "nothing done yet"}, // Redo
    {kCmdCut, G, G, "no map item selected"}, // Cut
    {kCmdCopy, G, G, "no map item selected"}, // Copy
    {kCmdPaste, G, G, "no project data on the clipboard"}, // Paste
    {kCmdDelete, G, G, "no map item selected"}, // Delete
    {kCmdInsert, G, G, "the tree and the point list insert, the map view does not"}, // Insert
    {kCmdProperties, G, G, "no map item selected"}, // Properties
    {kCmdCopyCsv, G, G, "the tree and the point list copy their rows"}, // Copy CSV
    {kCmdCopyCoordinates, E, E}, // Copy Coordinates
    {kCmdCopyCoordinatesBox, E, E}, // Copy Coordinates Box
    {kCmdCopyMapSnapshot, E, E}, // Copy Map Snapshot
    {kCmdOpenLink, G, G, "no selected item with a picture link"}, // Open Link
    {kCmdSelectAll, G, E}, // Select All
    {kCmdToggleSelection, G, G, "the point list's command"}, // Toggle Selection
    {kCmdToggleBookmark, E, E}, // Toggle Bookmark
    {kCmdPreviousBookmark, G, G, "no bookmarks"}, // Previous Bookmark
    {kCmdNextBookmark, G, G, "no bookmarks"}, // Next Bookmark
    {kCmdPreviousBookmarkInMap, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {kCmdNextBookmarkInMap, G, G, "no bookmarks"}, // Next Bookmark In Map
    {kCmdClearBookmarks, G, G, "no bookmarks"}, // Clear Bookmarks
    {kCmdConvertToRoute, G, G, "the project tree's command, on its row"}, // 0 Convert to Route
    {kCmdConvertToTrack, G, G, "the project tree's command, on its row"}, // 1 Convert to Track
    {kCmdCopyToRoute, G, G, "the project tree's command, on its row"}, // 2 Copy to Route
    {kCmdCopyToTrack, G, G, "the project tree's command, on its row"}, // 3 Copy to Track
    {kCmdMoveUp, G, G, "the project tree's command, on its row"}, // Move Up
    {kCmdMoveDown, G, G, "the project tree's command, on its row"}, // Move Down
    {kCmdMergeAll, G, G, "the project tree's command, on its row"}, // Merge all Subitems
    {kCmdMergePrevious, G, G, "the project tree's command, on its row"}, // Merge with Previous
    {kCmdMergeSegments, G, G, "the project tree's command, on its row"}, // Merge Track Segments
    {kCmdRouting, G, G, "no map item selected"}, // Routing
    {kCmdInvert, G, G, "no map item selected"}, // Invert
    {kCmdStraighten, G, G, "no map item selected"}, // Straighten
    {kCmdShowExclusively, G, G, "no map item selected"}, // Show Exclusively
    {kCmdClearElevation, G, G, "no map item selected"}, // Clear Elevation Data
    {kCmdObtainElevation, G, G, "no map item selected"}, // Obtain Elevation Data
    {kCmdSmoothElevation, G, G, "no map item selected"}, // Smooth Elevation Data...
    {kCmdCorrectTimeStamps, G, G, "no map item selected"}, // Time Stamp Correction...
    {kCmdRenamePoints, G, G, "no map item selected"}, // Point Renaming...
    {kCmdCreateMilestones, G, G, "no map item selected"}, // Create Milestones...
    {kCmdSimplify, G, G, "no map item selected"}, // Simplify...
    {kCmdSplit, G, G, "no map item selected"}, // Split...
    {kCmdCourseWizard, G, G, "no map item selected"}, // Course Wizard (FIT/GPX/TCX)...
    {kCmdPlanTimes, G, G, "no map item selected"}, // Time Planner...
    {kCmdOsmXmlWizard, G, E}, // Osm XML Wizard...
    {kCmdGeoCalculator, E, E}, // Geo Calculator...
    {kCmdViewGeoSearch, E, E}, // Geo Search
    {kCmdViewElevation, E, E}, // Elevation
    {kCmdViewDiagrams, E, E}, // Diagrams
    {kCmdGarminMapAnalysis, E, E}, // 0 Map Analysis...
    {kCmdTypImageImporter, E, E}, // 1 Typ Image Importer...
    {kCmdTypPolygonOrder, E, E}, // 2 Typ Polygon Order Editor...
    {kCmdMapItemInfo, G, G, "the Garmin maps are not the current map source"}, // 3 Map Item Info...
    {kCmdShowSubdivisions, G, G, "the Garmin map is not current"}, // 4 Show Subdivisions
    {kCmdPreferences, E, E}, // Preferences...
    {kCmdRoutingNone, E, E}, // 0 No Routing
    {kCmdRoutingCar, E, E}, // 1 Car
    {kCmdRoutingRaceBike, E, E}, // 2 Race Bike
    {kCmdRoutingMountainBike, E, E}, // 3 Mountain Bike
    {kCmdRoutingCityBike, E, E}, // 4 City Bike
    {kCmdRoutingPedestrian, E, E}, // 5 Pedestrian
    {kCmdNoTracks, E, E}, // 6 No Tracks
    {kCmdNoFerry, E, E}, // 7 No Ferry
    {kCmdNoTollRoads, E, E}, // 8 No Toll Roads
    {kCmdMetric, E, E}, // 0 Metric
    {kCmdImperial, E, E}, // 1 Imperial
    {kCmdHideTrackSegments, E, E}, // Hide Track Segments
    {kCmdDrawWaypoint, E, E}, // 0 Waypoint
    {kCmdDrawRoute, E, E}, // 1 Route
    {kCmdDrawTrack, E, E}, // 2 Track
    {kCmdSelect, E, E}, // 3 Select
    {kCmdMove, E, E}, // 4 Move
    {kCmdZoomMode, E, E}, // 5 Zoom
    {kCmdErase, E, E}, // 6 Erase
    {kCmdSplitMode, E, E}, // 7 Split
    {kCmdLink, E, E}, // 8 Link
    {kCmdInsertMode, E, E}, // 9 Insert
    {kCmdSync, E, E}, // A Sync
    {kCmdBranch, E, E}, // B Branch
    {kCmdMapSelect, E, E}, // C Map Select
    {kCmdZoomIn, E, E}, // 0 Zoom In
    {kCmdZoomOut, E, E}, // 1 Zoom Out
    {kCmdZoom100, E, E}, // 2 Zoom 100%
    {kCmdScaleIn, E, E}, // 3 Scale In
    {kCmdScaleOut, G, G, "the world map opens at its largest scale"}, // 4 Scale Out
    {kCmdWorldMap, E, E}, // 0 World Map
    {kCmdRasterMaps, G, G, "no raster maps installed"}, // 1 Raster Maps
    {kCmdGarminMap, E, E}, // 2 Garmin Map
    {kCmdNextMap, G, G, "the world map has no other map"}, // 3 Next Map
    {kCmdPrevMap, G, G, "the world map has no other map"}, // 4 Prev Map
    {kCmdGotoHome, E, E}, // 5 Goto Home
    {kCmdGotoSelectedMap, G, G, "no map sheet chosen in map select mode"}, // 6 Goto Selected Map
    {kCmdGotoPosition, E, E}, // 7 Goto Position...
    {kCmdSetHome, E, E}, // 8 Set Home...
    {kCmdLockMap, G, G, "the world map does not lock"}, // 9 Lock Map
    {kCmdRefresh, E, E}, // Refresh
    {kCmdMapReload, E, E}, // Reload
    {kCmdMapInfo, E, E}, // Map Info...
    {kCmdMapKey, G, G, "the Garmin maps are not the current map source"}, // Map Key
    {kCmdImportMap, E, E}, // Import Map...
    {kCmdExportMap, G, G, "the world map has no pixels to export"}, // Export Map...
    {kCmdRecalibrateMap, G, G, "no raster map is current"}, // Recalibrate Map...
    {kCmdDownloadMap, E, E}, // Download Map...
    {kCmdRasterMapExplorer, E, E}, // Raster Map Explorer...
    {kCmdShadingEnable, E, E}, // Enable Shading
    {kCmdShadingImproveQuality, E, E}, // Improve Quality
    {kCmdShadingReduceQuality, E, E}, // Reduce Quality
    {kCmdSendWaypoints, G, E}, // Send All Waypoints
    {kCmdSendRoutes, G, E}, // Send All Routes
    {kCmdSendTracks, G, E}, // Send All Tracks
    {kCmdReceiveWaypoints, E, E}, // Receive All Waypoints
    {kCmdReceiveRoutes, E, E}, // Receive All Routes
    {kCmdReceiveTracks, E, E}, // Receive All Tracks
    {kCmdSendWaypoint, G, G, "no map item selected"}, // Send Waypoint
    {kCmdSendRoute, G, G, "no map item selected"}, // Send Route
    {kCmdSendTrack, G, G, "no map item selected"}, // Send Track
    {kCmdStartLiveTracking, E, E}, // Start Live Tracking
    {kCmdStopLiveTracking, G, G, "no live tracking runs"}, // Stop Live Tracking
    {kCmdUsb, E, E}, // USB
    {kCmdCom, E, E}, // COM
    {kCmdProject, E, E}, // 0 Project
    {kCmdWaypoints, G, E}, // 1 Waypoints
    {kCmdMap, E, E}, // 2 Map
    {kCmdNextPane, E, E}, // 3 Next Pane
    {kCmdToggleLayout, E, E}, // 4 Toggle Layout
    {kCmdToolbarMain, E, E}, // 0 Main
    {kCmdToolbarDraw, E, E}, // 1 Draw
    {kCmdToolbarZoom, E, E}, // 2 Zoom
    {kCmdToolbarNavigation, E, E}, // 3 Navigation
    {kCmdToolbarManagement, E, E}, // 4 Management
    {kCmdToolbarShading, E, E}, // 5 Relief Shading
    {kCmdMainStatus, E, E}, // 6 Main Status
    {kCmdMapStatus, E, E}, // 7 Map Status
    {kCmdToggleGeoSearch, E, E}, // 8 Geo Search
    {kCmdToggleElevation, E, E}, // 9 Elevation
    {kCmdToggleDiagrams, E, E}, // A Diagrams
    {kCmdMapScale, E, E}, // B Map Scale
    {kCmdExpand, P, P}, // 0 Expand
    {kCmdShrink, P, P}, // 1 Shrink
    {kCmdArrangeFields, G, G, "the tree and the point list arrange their columns"}, // Arrange Fields
    {kCmdHideTracker, E, E}, // Hide Tracker
    {kCmdFullScreen, E, E}, // Full Screen
    {kCmdHelpTopics, E, E}, // Lomvarendo Help...
    {kCmdUpdates, E, E}, // Updates...
    {kCmdEula, E, E}, // EULA...
    {kCmdLicensing, E, E}, // Licensing...
    {kCmdAbout, E, E}, // About...
    {kCmdNextPaneKey, E, E}, // F6: next pane
    {kCmdPrevPaneKey, E, E}, // Shift+F6: previous pane
};
// clang-format on

// The project tree's context menu, the tree active.
// clang-format off
constexpr Row kTreeActive[] = {
    {kCmdArrangeFields, E, E}, // Arrange Fields
    {kCmdUndo, G, G, "nothing done yet"}, // Undo
    {kCmdRedo, G, G, "nothing done yet"}, // Redo
    {kCmdCut, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Cut
    {kCmdCopy, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Copy
    {kCmdPaste, G, G, "no project data on the clipboard"}, // Paste
    {kCmdDelete, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Delete
    {kCmdInsert, G, E}, // Insert
    {kCmdProperties, E, G}, // Properties
    {kCmdCopyCsv, E, E}, // Copy CSV
    {kCmdCopyCoordinates, G, G, "the map view's command"}, // Copy Coordinates
    {kCmdCopyCoordinatesBox, G, G, "the map view's command"}, // Copy Coordinates Box
    {kCmdCopyMapSnapshot, G, G, "the map view's command"}, // Copy Map Snapshot
    {kCmdOpenLink, G, G, "the map and the point list open links"}, // Open Link
    {kCmdSelectAll, G, G, "the map and the point list select all"}, // Select All
    {kCmdToggleSelection, G, G, "the point list's command"}, // Toggle Selection
    {kCmdToggleBookmark, E, E}, // Toggle Bookmark
    {kCmdPreviousBookmark, G, G, "no bookmarks"}, // Previous Bookmark
    {kCmdNextBookmark, G, G, "no bookmarks"}, // Next Bookmark
    {kCmdPreviousBookmarkInMap, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {kCmdNextBookmarkInMap, G, G, "no bookmarks"}, // Next Bookmark In Map
    {kCmdClearBookmarks, G, G, "no bookmarks"}, // Clear Bookmarks
    {kCmdConvertToRoute, G, E}, // 0 Convert to Route
    {kCmdConvertToTrack, G, E}, // 1 Convert to Track
    {kCmdCopyToRoute, G, E}, // 2 Copy to Route
    {kCmdCopyToTrack, G, E}, // 3 Copy to Track
    {kCmdMoveUp, G, G, "no route, track or segment row selected"}, // Move Up
    {kCmdMoveDown, G, G, "no route, track or segment row selected"}, // Move Down
    {kCmdMergeAll, G, G, "no route, track or segment row selected"}, // Merge all Subitems
    {kCmdMergePrevious, G, G, "no route, track or segment row selected"}, // Merge with Previous
    {kCmdMergeSegments, G, G, "no route, track or segment row selected"}, // Merge Track Segments
    {kCmdRouting, G, G, "no route, track or segment row selected"}, // Routing
    {kCmdInvert, G, G, "no route, track or segment row selected"}, // Invert
    {kCmdStraighten, G, G, "no route, track or segment row selected"}, // Straighten
    {kCmdShowExclusively, E, E}, // Show Exclusively
    {kCmdClearElevation, G, E}, // Clear Elevation Data
    {kCmdObtainElevation, G, E}, // Obtain Elevation Data
    {kCmdSmoothElevation, G, G, "no route, track or segment row selected"}, // Smooth Elevation Data...
    {kCmdCorrectTimeStamps, G, E}, // Time Stamp Correction...
    {kCmdRenamePoints, G, E}, // Point Renaming...
    {kCmdCreateMilestones, G, G, "no route, track or segment row selected"}, // Create Milestones...
    {kCmdSimplify, G, G, "no route, track or segment row selected"}, // Simplify...
    {kCmdSplit, G, G, "no route, track or segment row selected"}, // Split...
    {kCmdCourseWizard, G, G, "no route, track or segment row selected"}, // Course Wizard (FIT/GPX/TCX)...
    {kCmdPlanTimes, G, G, "no route, track or segment row selected"}, // Time Planner...
    {kCmdOsmXmlWizard, G, E}, // Osm XML Wizard...
};
// clang-format on

// The point list's context menu, the list active; with an empty project the list shows no
// item and takes no focus, so only the second state counts.
// clang-format off
constexpr Row kListActive[] = {
    {kCmdArrangeFields, E, E}, // Arrange Fields
    {kCmdUndo, G, G, "nothing done yet"}, // Undo
    {kCmdRedo, G, G, "nothing done yet"}, // Redo
    {kCmdCut, G, G, "no row selected"}, // Cut
    {kCmdCopy, G, G, "no row selected"}, // Copy
    {kCmdPaste, G, G, "no waypoints on the clipboard"}, // Paste
    {kCmdDelete, G, G, "no row selected"}, // Delete
    {kCmdInsert, E, E}, // Insert
    {kCmdProperties, G, G, "no row selected"}, // Properties
    {kCmdCopyCsv, G, G, "no row selected"}, // Copy CSV
    {kCmdCopyCoordinates, G, G, "the map view's command"}, // Copy Coordinates
    {kCmdCopyCoordinatesBox, G, G, "the map view's command"}, // Copy Coordinates Box
    {kCmdCopyMapSnapshot, G, G, "the map view's command"}, // Copy Map Snapshot
    {kCmdOpenLink, G, G, "the focused point's comment holds no link"}, // Open Link
    {kCmdSelectAll, E, E}, // Select All
    {kCmdToggleSelection, E, E}, // Toggle Selection
    {kCmdToggleBookmark, E, E}, // Toggle Bookmark
    {kCmdPreviousBookmark, G, G, "no bookmarks"}, // Previous Bookmark
    {kCmdNextBookmark, G, G, "no bookmarks"}, // Next Bookmark
    {kCmdPreviousBookmarkInMap, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {kCmdNextBookmarkInMap, G, G, "no bookmarks"}, // Next Bookmark In Map
    {kCmdClearBookmarks, G, G, "no bookmarks"}, // Clear Bookmarks
};
// clang-format on

// The command ids of a menu, in menu order, each once.
void CollectIds(CMenu& menu, std::vector<unsigned>& ids)
{
    CMenuIterator it(menu);
    while (it.Next()) {
        if (!it.IsCommand())
            continue;
        const auto id = static_cast<unsigned>(it.GetItemID());
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
}

std::vector<unsigned> DefaultShortcutIds()
{
    ShortcutTable table;
    EXPECT_TRUE(table.LoadDefault(kMainAcceleratorTable));
    std::vector<unsigned> ids;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const unsigned id = table.GetAt(i).cmd;
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// Whether some target of the router has a handler for the id (the map view's commands
// included).
bool HasHandler(CMainFrame& frame, unsigned id)
{
    const CommandRouter& router = frame.GetRouter();
    for (auto slot : {CommandRouter::Slot::View, CommandRouter::Slot::Document, CommandRouter::Slot::Frame,
                      CommandRouter::Slot::Application}) {
        if (const CommandTarget* target = router.GetTarget(slot); target && target->FindCommand(id))
            return true;
    }
    if (frame.GetMapView() && frame.GetMapView()->GetCommandTarget().FindCommand(id))
        return true;
    return false;
}

// The running program on a settings file of its own, its licence accepted.
class ProgramCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile(ini).SetValue(L"Settings", L"EulaConfirmed", L"1"); }
    void TearDown() override
    {
        if (app && started)
            app->ExitInstance();
        app.reset();
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
    }
    CMainFrame* Start()
    {
        app = std::make_unique<CApp>();
        started = app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())});
        CMainFrame* frame = started ? app->GetMainFrame() : nullptr;
        if (frame) {
            frame->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
            QApplication::processEvents();
        }
        return frame;
    }
    void OpenGpx()
    {
        const std::filesystem::path gpx = lvtest::SourceDir() / "tests" / "data" / "gpx" / "map_items.gpx";
        ASSERT_TRUE(app->OpenDocumentFile(Utf8ToWide(gpx.string())));
        QApplication::processEvents();
    }

    // Checks every id of `reachable` against `table`, for the program as it is now.
    void Check(CMainFrame& frame, std::span<const Row> table, const std::vector<unsigned>& reachable,
               bool gpx, const char* context)
    {
        std::map<unsigned, const Row*> rows;
        for (const Row& row : table)
            rows[row.id] = &row;
        const bool dump = std::getenv("LV_DUMP_COMMANDS") != nullptr;
        for (unsigned id : reachable) {
            SCOPED_TRACE(std::string(context) + " " + std::to_string(id) + (gpx ? " gpx" : " fresh"));
            const bool enabled = frame.GetRouter().IsEnabled(id);
            if (dump)
                std::cout << context << "\t" << id << "\t" << (gpx ? "gpx" : "fresh") << "\t"
                          << (enabled ? 'E' : '-') << "\t" << HasHandler(frame, id) << "\n";
            const auto found = rows.find(id);
            if (found == rows.end()) {
                ADD_FAILURE() << "a command the table does not name";
                continue;
            }
            const Row& row = *found->second;
            const State expected = gpx ? row.gpx : row.fresh;
            if (expected == P)
                EXPECT_EQ(enabled, !QPrinterInfo::availablePrinterNames().isEmpty());
            else
                EXPECT_EQ(enabled, expected == E);
            const bool greyedForGood = row.fresh == G && row.gpx == G;
            EXPECT_EQ(greyedForGood, *row.greyedBecause != '\0') << "a command greyed for good says why";
            if (!greyedForGood) {
                EXPECT_TRUE(HasHandler(frame, id)) << "enabled with nothing to run";
            }
        }
        // Each row names a command the user can reach.
        for (const Row& row : table) {
            EXPECT_NE(std::find(reachable.begin(), reachable.end(), row.id), reachable.end())
                << context << " " << row.id << " is not reachable";
        }
    }

    lvtest::TempDir dir;
    const std::filesystem::path ini = dir / "t.ini";
    lvtest::WindowLayerScope layer{std::make_shared<lvtest::FakeWindowLayer>()};
    std::unique_ptr<CApp> app;
    bool started = false;
};

TEST_F(ProgramCommandsTest, EveryReachableCommandRunsOrIsGreyedForAReason)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CAppDoc& doc = *app->GetDocument();
    std::vector<unsigned> main;
    CollectIds(const_cast<CMenu&>(frame->GetMenu()), main);
    for (unsigned id : DefaultShortcutIds()) {
        if (std::find(main.begin(), main.end(), id) == main.end())
            main.push_back(id);
    }
    std::vector<unsigned> treeMenu, listMenu;
    MenuPtr tree = ProjectTreeCommands::BuildContextMenu(doc.GetShortcuts());
    ASSERT_TRUE(tree);
    CollectIds(*tree, treeMenu);
    MenuPtr list = PointListCommands::BuildContextMenu(doc.GetShortcuts());
    ASSERT_TRUE(list);
    CollectIds(*list, listMenu);

    for (bool gpx : {false, true}) {
        if (gpx)
            OpenGpx();
        frame->SendCommand(kCmdMap);
        QApplication::processEvents();
        Check(*frame, kMapActive, main, gpx, "map");
        frame->SendCommand(kCmdProject);
        QApplication::processEvents();
        Check(*frame, kTreeActive, treeMenu, gpx, "tree");
        frame->SendCommand(kCmdWaypoints);
        QApplication::processEvents();
        if (frame->GetRouter().GetTarget(CommandRouter::Slot::View) ==
            &frame->GetPointsView()->GetCommandTarget())
            Check(*frame, kListActive, listMenu, gpx, "list");
        else
            EXPECT_FALSE(gpx) << "the point list takes the focus once it shows an item";
    }
}

// No service of the document is left out: each maker is there and makes its object.
TEST_F(ProgramCommandsTest, EveryDocumentServiceIsInstalled)
{
    ASSERT_NE(Start(), nullptr);
    const DocumentServices& s = app->GetDocumentServices();
    // A member added to the services must be added here too.
    static_assert(sizeof(DocumentServices) ==
                  6 * sizeof(void*) + 5 * sizeof(std::function<void()>) + sizeof(DocDialogs));
    static_assert(sizeof(DocDialogs) == 12 * sizeof(std::function<void()>));
    EXPECT_EQ(s.app, app.get());
    EXPECT_EQ(s.frame, app->GetMainFrame());
    EXPECT_NE(s.elevServers, nullptr);
    EXPECT_NE(s.devices, nullptr);
    EXPECT_NE(s.updaters, nullptr);
    EXPECT_NE(s.menuDialogs, nullptr);
    ASSERT_TRUE(s.createTop50Model && s.createPreferencesSheet && s.createProgress &&
                s.createDeviceTransfer && s.createClipboard);
    EXPECT_TRUE(s.createTop50Model());
    EXPECT_TRUE(s.createPreferencesSheet());
    EXPECT_TRUE(s.createProgress(1000));
    EXPECT_TRUE(s.createDeviceTransfer());
    EXPECT_TRUE(s.createClipboard());
    const DocDialogs& d = s.dialogs;
    EXPECT_TRUE(d.input && d.input());
    EXPECT_TRUE(d.milestones && d.milestones());
    EXPECT_TRUE(d.projectEdit && d.projectEdit());
    EXPECT_TRUE(d.routeEdit && d.routeEdit());
    EXPECT_TRUE(d.trackEdit && d.trackEdit());
    EXPECT_TRUE(d.wptEdit && d.wptEdit());
    EXPECT_TRUE(d.pointRenaming && d.pointRenaming());
    EXPECT_TRUE(d.timePlanner && d.timePlanner());
    EXPECT_TRUE(d.courseWizard && d.courseWizard());
    EXPECT_TRUE(d.osmXmlWizard && d.osmXmlWizard());
    EXPECT_TRUE(d.info && d.info());
    EXPECT_TRUE(d.cmdList);
}

// A track point opens the point editor under its own caption.
TEST_F(ProgramCommandsTest, TrackPointEditorHasItsCaption)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    OpenGpx();
    CAppDoc& doc = *app->GetDocument();
    const struct {
        int list; // 1 routes, 2 tracks
        const char* caption;
    } rows[] = {{1, "Edit Routepoint"}, {2, "Edit Trackpoint"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        ProjectData& project = doc.GetProject();
        MetaItem list, item;
        if (row.list == 1)
            list.SetRouteList(&project.m_routes);
        else
            list.SetTrackList(&project.m_tracks);
        item.SetChild(list, 0);
        if (row.list == 2) {
            const MetaItem track = item;
            item.SetChild(track, 0); // its first segment
        }
        ASSERT_NE(item.GetPointList(), nullptr);
        doc.SelectItem(item, nullptr);
        QApplication::processEvents();
        frame->SendCommand(kCmdWaypoints);
        QApplication::processEvents();
        CPtsView* points = frame->GetPointsView();
        points->selectRow(1);
        QString title;
        lvtest::WhenModal<QDialog>([&title](QDialog* dialog) {
            title = dialog->windowTitle();
            if (const char* shots = std::getenv("LV_SHOTS"))
                dialog->grab().save(QString::fromUtf8(shots) + "/point-editor-" + title + ".png");
            dialog->reject();
        });
        frame->SendCommand(kCmdProperties);
        EXPECT_EQ(title, row.caption);
    }
}

} // namespace
