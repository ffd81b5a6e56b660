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
#include "shell/CMainFrame.h"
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
    {57600, E, E}, // New
    {57601, E, E}, // Open...
    {57603, E, E}, // Save
    {57604, E, E}, // Save As...
    {32800, E, E}, // Import...
    {32801, E, E}, // Export...
    {32802, G, E}, // Reload
    {57607, E, E}, // Print...
    {57609, E, E}, // Print Preview
    {57606, E, E}, // Print Setup...
    {57616, G, E}, // Recent File
    {32803, G, E}, // Clear
    {57665, E, E}, // Exit
    {57643, G, G, "nothing done yet"}, // Undo
    {57644, G, G, "nothing done yet"}, // Redo
    {57635, G, G, "no map item selected"}, // Cut
    {57634, G, G, "no map item selected"}, // Copy
    {57637, G, G, "no project data on the clipboard"}, // Paste
    {32901, G, G, "no map item selected"}, // Delete
    {32900, G, G, "the tree and the point list insert, the map view does not"}, // Insert
    {32902, G, G, "no map item selected"}, // Properties
    {32904, G, G, "the tree and the point list copy their rows"}, // Copy CSV
    {32903, E, E}, // Copy Coordinates
    {32907, E, E}, // Copy Coordinates Box
    {32905, E, E}, // Copy Map Snapshot
    {32906, G, G, "no selected item with a picture link"}, // Open Link
    {57642, G, E}, // Select All
    {32908, G, G, "the point list's command"}, // Toggle Selection
    {32920, E, E}, // Toggle Bookmark
    {32921, G, G, "no bookmarks"}, // Previous Bookmark
    {32922, G, G, "no bookmarks"}, // Next Bookmark
    {32924, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {32925, G, G, "no bookmarks"}, // Next Bookmark In Map
    {32923, G, G, "no bookmarks"}, // Clear Bookmarks
    {33000, G, G, "the project tree's command, on its row"}, // 0 Convert to Route
    {33001, G, G, "the project tree's command, on its row"}, // 1 Convert to Track
    {33002, G, G, "the project tree's command, on its row"}, // 2 Copy to Route
    {33003, G, G, "the project tree's command, on its row"}, // 3 Copy to Track
    {33004, G, G, "the project tree's command, on its row"}, // Move Up
    {33005, G, G, "the project tree's command, on its row"}, // Move Down
    {33006, G, G, "the project tree's command, on its row"}, // Merge all Subitems
    {33007, G, G, "the project tree's command, on its row"}, // Merge with Previous
    {33023, G, G, "the project tree's command, on its row"}, // Merge Track Segments
    {33008, G, G, "no map item selected"}, // Routing
    {33009, G, G, "no map item selected"}, // Invert
    {33010, G, G, "no map item selected"}, // Straighten
    {33011, G, G, "no map item selected"}, // Show Exclusively
    {33012, G, G, "no map item selected"}, // Clear Elevation Data
    {33013, G, G, "no map item selected"}, // Obtain Elevation Data
    {33014, G, G, "no map item selected"}, // Smooth Elevation Data...
    {33015, G, G, "no map item selected"}, // Time Stamp Correction...
    {33016, G, G, "no map item selected"}, // Point Renaming...
    {33017, G, G, "no map item selected"}, // Create Milestones...
    {33018, G, G, "no map item selected"}, // Simplify...
    {33019, G, G, "no map item selected"}, // Split...
    {33020, G, G, "no map item selected"}, // Course Wizard (FIT/GPX/TCX)...
    {33022, G, G, "no map item selected"}, // Time Planner...
    {33021, G, E}, // Osm XML Wizard...
    {33100, E, E}, // Geo Calculator...
    {33101, E, E}, // Geo Search
    {33108, E, E}, // Elevation
    {33107, E, E}, // Diagrams
    {33102, E, E}, // 0 Map Analysis...
    {33103, E, E}, // 1 Typ Image Importer...
    {33104, E, E}, // 2 Typ Polygon Order Editor...
    {33106, G, G, "the Garmin maps are not the current map source"}, // 3 Map Item Info...
    {33105, G, G, "the Garmin map is not current"}, // 4 Show Subdivisions
    {33200, E, E}, // Preferences...
    {33202, E, E}, // 0 No Routing
    {33203, E, E}, // 1 Car
    {33204, E, E}, // 2 Race Bike
    {33205, E, E}, // 3 Mountain Bike
    {33206, E, E}, // 4 City Bike
    {33207, E, E}, // 5 Pedestrian
    {33210, E, E}, // 6 No Tracks
    {33212, E, E}, // 7 No Ferry
    {33213, E, E}, // 8 No Toll Roads
    {33208, E, E}, // 0 Metric
    {33209, E, E}, // 1 Imperial
    {33201, E, E}, // Hide Track Segments
    {33309, E, E}, // 0 Waypoint
    {33308, E, E}, // 1 Route
    {33303, E, E}, // 2 Track
    {33301, E, E}, // 3 Select
    {33300, E, E}, // 4 Move
    {33302, E, E}, // 5 Zoom
    {33304, E, E}, // 6 Erase
    {33305, E, E}, // 7 Split
    {33306, E, E}, // 8 Link
    {33307, E, E}, // 9 Insert
    {33310, E, E}, // A Sync
    {33312, E, E}, // B Branch
    {33311, E, E}, // C Map Select
    {33330, E, E}, // 0 Zoom In
    {33331, E, E}, // 1 Zoom Out
    {33333, E, E}, // 2 Zoom 100%
    {33334, E, E}, // 3 Scale In
    {33335, G, G, "the world map opens at its largest scale"}, // 4 Scale Out
    {33343, E, E}, // 0 World Map
    {33342, G, G, "no raster maps installed"}, // 1 Raster Maps
    {33344, E, E}, // 2 Garmin Map
    {33358, G, G, "the world map has no other map"}, // 3 Next Map
    {33357, G, G, "the world map has no other map"}, // 4 Prev Map
    {33339, E, E}, // 5 Goto Home
    {33341, G, G, "no map sheet chosen in map select mode"}, // 6 Goto Selected Map
    {33340, E, E}, // 7 Goto Position...
    {33338, E, E}, // 8 Set Home...
    {33355, G, G, "the world map does not lock"}, // 9 Lock Map
    {33336, E, E}, // Refresh
    {33337, E, E}, // Reload
    {33350, E, E}, // Map Info...
    {33363, G, G, "the Garmin maps are not the current map source"}, // Map Key
    {33351, E, E}, // Import Map...
    {33352, G, G, "the world map has no pixels to export"}, // Export Map...
    {33353, G, G, "no raster map is current"}, // Recalibrate Map...
    {33354, E, E}, // Download Map...
    {33356, E, E}, // Raster Map Explorer...
    {33359, E, E}, // Enable Shading
    {33361, E, E}, // Improve Quality
    {33362, E, E}, // Reduce Quality
    {33400, G, E}, // Send All Waypoints
    {33401, G, E}, // Send All Routes
    {33402, G, E}, // Send All Tracks
    {33403, E, E}, // Receive All Waypoints
    {33404, E, E}, // Receive All Routes
    {33405, E, E}, // Receive All Tracks
    {33406, G, G, "no map item selected"}, // Send Waypoint
    {33407, G, G, "no map item selected"}, // Send Route
    {33408, G, G, "no map item selected"}, // Send Track
    {33409, E, E}, // Start Live Tracking
    {33410, G, G, "no live tracking runs"}, // Stop Live Tracking
    {33411, E, E}, // USB
    {33412, E, E}, // COM
    {33500, E, E}, // 0 Project
    {33502, G, E}, // 1 Waypoints
    {33503, E, E}, // 2 Map
    {33501, E, E}, // 3 Next Pane
    {33519, E, E}, // 4 Toggle Layout
    {33510, E, E}, // 0 Main
    {33511, E, E}, // 1 Draw
    {33512, E, E}, // 2 Zoom
    {33513, E, E}, // 3 Navigation
    {33514, E, E}, // 4 Management
    {33515, E, E}, // 5 Relief Shading
    {59393, E, E}, // 6 Main Status
    {33509, E, E}, // 7 Map Status
    {33508, E, E}, // 8 Geo Search
    {33506, E, E}, // 9 Elevation
    {33521, E, E}, // A Diagrams
    {33507, E, E}, // B Map Scale
    {33517, P, P}, // 0 Expand
    {33516, P, P}, // 1 Shrink
    {33520, G, G, "the tree and the point list arrange their columns"}, // Arrange Fields
    {33504, E, E}, // Hide Tracker
    {33505, E, E}, // Full Screen
    {33600, E, E}, // Lomvarendo Help...
    {33601, E, E}, // Updates...
    {33602, E, E}, // EULA...
    {33603, E, E}, // Licensing...
    {57664, E, E}, // About...
    {57680, E, E}, // F6: next pane
    {57681, E, E}, // Shift+F6: previous pane
};
// clang-format on

// The project tree's context menu, the tree active.
// clang-format off
constexpr Row kTreeActive[] = {
    {33520, E, E}, // Arrange Fields
    {57643, G, G, "nothing done yet"}, // Undo
    {57644, G, G, "nothing done yet"}, // Redo
    {57635, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Cut
    {57634, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Copy
    {57637, G, G, "no project data on the clipboard"}, // Paste
    {32901, G, G, "the project and the waypoint list are not cut, copied or deleted"}, // Delete
    {32900, G, E}, // Insert
    {32902, E, G}, // Properties
    {32904, E, E}, // Copy CSV
    {32903, G, G, "the map view's command"}, // Copy Coordinates
    {32907, G, G, "the map view's command"}, // Copy Coordinates Box
    {32905, G, G, "the map view's command"}, // Copy Map Snapshot
    {32906, G, G, "the map and the point list open links"}, // Open Link
    {57642, G, G, "the map and the point list select all"}, // Select All
    {32908, G, G, "the point list's command"}, // Toggle Selection
    {32920, E, E}, // Toggle Bookmark
    {32921, G, G, "no bookmarks"}, // Previous Bookmark
    {32922, G, G, "no bookmarks"}, // Next Bookmark
    {32924, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {32925, G, G, "no bookmarks"}, // Next Bookmark In Map
    {32923, G, G, "no bookmarks"}, // Clear Bookmarks
    {33000, G, E}, // 0 Convert to Route
    {33001, G, E}, // 1 Convert to Track
    {33002, G, E}, // 2 Copy to Route
    {33003, G, E}, // 3 Copy to Track
    {33004, G, G, "no route, track or segment row selected"}, // Move Up
    {33005, G, G, "no route, track or segment row selected"}, // Move Down
    {33006, G, G, "no route, track or segment row selected"}, // Merge all Subitems
    {33007, G, G, "no route, track or segment row selected"}, // Merge with Previous
    {33023, G, G, "no route, track or segment row selected"}, // Merge Track Segments
    {33008, G, G, "no route, track or segment row selected"}, // Routing
    {33009, G, G, "no route, track or segment row selected"}, // Invert
    {33010, G, G, "no route, track or segment row selected"}, // Straighten
    {33011, E, E}, // Show Exclusively
    {33012, G, E}, // Clear Elevation Data
    {33013, G, E}, // Obtain Elevation Data
    {33014, G, G, "no route, track or segment row selected"}, // Smooth Elevation Data...
    {33015, G, E}, // Time Stamp Correction...
    {33016, G, E}, // Point Renaming...
    {33017, G, G, "no route, track or segment row selected"}, // Create Milestones...
    {33018, G, G, "no route, track or segment row selected"}, // Simplify...
    {33019, G, G, "no route, track or segment row selected"}, // Split...
    {33020, G, G, "no route, track or segment row selected"}, // Course Wizard (FIT/GPX/TCX)...
    {33022, G, G, "no route, track or segment row selected"}, // Time Planner...
    {33021, G, E}, // Osm XML Wizard...
};
// clang-format on

// The point list's context menu, the list active; with an empty project the list shows no
// item and takes no focus, so only the second state counts.
// clang-format off
constexpr Row kListActive[] = {
    {33520, E, E}, // Arrange Fields
    {57643, G, G, "nothing done yet"}, // Undo
    {57644, G, G, "nothing done yet"}, // Redo
    {57635, G, G, "no row selected"}, // Cut
    {57634, G, G, "no row selected"}, // Copy
    {57637, G, G, "no waypoints on the clipboard"}, // Paste
    {32901, G, G, "no row selected"}, // Delete
    {32900, E, E}, // Insert
    {32902, G, G, "no row selected"}, // Properties
    {32904, G, G, "no row selected"}, // Copy CSV
    {32903, G, G, "the map view's command"}, // Copy Coordinates
    {32907, G, G, "the map view's command"}, // Copy Coordinates Box
    {32905, G, G, "the map view's command"}, // Copy Map Snapshot
    {32906, G, G, "the focused point's comment holds no link"}, // Open Link
    {57642, E, E}, // Select All
    {32908, E, E}, // Toggle Selection
    {32920, E, E}, // Toggle Bookmark
    {32921, G, G, "no bookmarks"}, // Previous Bookmark
    {32922, G, G, "no bookmarks"}, // Next Bookmark
    {32924, G, G, "no bookmarks"}, // Previous Bookmark In Map
    {32925, G, G, "no bookmarks"}, // Next Bookmark In Map
    {32923, G, G, "no bookmarks"}, // Clear Bookmarks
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
        frame->SendCommand(33503);
        QApplication::processEvents();
        Check(*frame, kMapActive, main, gpx, "map");
        frame->SendCommand(33500);
        QApplication::processEvents();
        Check(*frame, kTreeActive, treeMenu, gpx, "tree");
        frame->SendCommand(33502);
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
        frame->SendCommand(33502);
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
        frame->SendCommand(32902);
        EXPECT_EQ(title, row.caption);
    }
}

} // namespace
