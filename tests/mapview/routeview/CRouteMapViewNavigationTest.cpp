/*
 * Tests how the map view moves between its world, raster and Garmin maps, and the modes and tools
 * that go with them. Commands are run through their handlers and their states are read back
 * through a router as short text codes. The raster tests write small sheets into the test's folder
 * and point the Top50Dir setting at them, which has to happen before the view switches to the
 * raster maps. Message boxes and dialogs are answered by fakes whose replies are queued before the
 * command that asks. Drawing, escape, map export and the handling of saved map files are covered
 * too.
 */
#include <cmath>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/services/UpdateCode.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/Accel.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/HelpContext.h"
#include "resources/CommandIds.h"
#include "support/TestSupport.h"
#include "raster/top50/Top50Map.h"
#include "tests/raster/top50/Top50TestUtil.h"

namespace {

// A receiver that opens and has no fix yet.
class SilentTracker : public IGpsTracker {
public:
    bool IsConnected() const override { return true; }
    bool GetPosition(GpsFix&) const override { return false; }
    // Accepting a log file lets a start go through without a question, whatever the log settings
    // are.
    bool SetLogFile(const std::wstring&) override { return true; }
};

class NavigationTest : public routeviewtest::RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
        // A handler that does nothing stands in for the real help, so a command that opens a topic
        // has no outside effect.
        SetNamedHelpTopicHandler([](const std::wstring&) {});
    }
    void TearDown() override
    {
        // The handler is set through a free function and not on the view, so it would outlast this
        // test if it were not cleared.
        SetNamedHelpTopicHandler({});
        RouteViewTest::TearDown();
    }
    // "e" enabled or "-" greyed, then "r" radio-marked or "c" checked, per command.
    std::string States(const std::vector<unsigned>& ids)
    {
        CommandRouter router;
        router.SetTarget(CommandRouter::Slot::View, &view->GetCommandTarget());
        std::string out;
        for (unsigned id : ids) {
            CCmdUI ui(id);
            router.Update(ui);
            if (!out.empty())
                out += ' ';
            // An unset state counts as greyed, so "e" means that a handler really enabled the
            // command. Codes are joined by spaces: "er -" is one command enabled and marked, then
            // one greyed.
            out += ui.GetEnabled().value_or(false) ? 'e' : '-';
            if (ui.GetRadio().value_or(false))
                out += 'r';
            if (ui.GetCheck().value_or(0))
                out += 'c';
        }
        return out;
    }
    void Run(unsigned id)
    {
        // Calls the handler directly, without asking whether the command is enabled. A missing
        // handler fails the assertion, but that returns from Run alone and the calling test goes
        // on.
        const CommandTarget::Handler* handler = view->GetCommandTarget().FindCommand(id);
        ASSERT_TRUE(handler) << id;
        (*handler)(id);
    }
};

// Three sheets over the same ground at three scales, loaded as the raster maps.
void LoadRasterSheets(const std::filesystem::path& folder)
{
    // The three headers differ in title and scale and in nothing else, so the sheets share one
    // extent and a point on one of them lies on the other two.
    const std::pair<const char*, std::uint32_t> sheets[] = {
        {"fine", 25000}, {"mid", 50000}, {"coarse", 100000}};
    for (const auto& [name, scale] : sheets) {
        Top50Header h = top50test::SmallHeader(8, 8, 8);
        h.SetTitle(name);
        h.scale = scale;
        // Varied pixels: a tile that packs into a few bytes counts as absent.
        // Each tile shifted by its number, so that a cut off by whole tiles shows.
        std::vector<top50test::Bytes> tiles(64, top50test::Bytes(h.RawTileSize()));
        // Values stay within four bits. For pixel 10, tile 0 gives (70 + 2 + 0) & 15 = 8 and tile
        // 2 gives (70 + 2 + 6) & 15 = 14, so neighbouring tiles differ at the same place.
        for (std::size_t t = 0; t < tiles.size(); ++t)
            for (std::size_t i = 0; i < tiles[t].size(); ++i)
                tiles[t][i] = static_cast<std::uint8_t>((i * 7 + i / 5 + t * 3) & 0x0F);
        top50test::WriteMap(folder / name, h, tiles);
    }
}

TEST_F(NavigationTest, CommandStatesOverViewStates)
{
    // The world map's first view is not at 100%; a Garmin map set without maps stands at its
    // coarsest level.
    // Draw: waypoint, route, track, select, move, erase; then zoom in, 100%, raster maps,
    // next map, prev map, goto home, lock map, export, recalibrate, download, explorer,
    // map info, map key, map item info, subdivisions; start and stop live tracking.
    const std::vector<unsigned> ids = {kCmdDrawWaypoint,
                                       kCmdDrawRoute,
                                       kCmdDrawTrack,
                                       kCmdSelect,
                                       kCmdMove,
                                       kCmdErase,
                                       kCmdZoomIn,
                                       kCmdZoom100,
                                       kCmdRasterMaps,
                                       kCmdNextMap,
                                       kCmdPrevMap,
                                       kCmdGotoHome,
                                       kCmdLockMap,
                                       kCmdExportMap,
                                       kCmdRecalibrateMap,
                                       kCmdDownloadMap,
                                       kCmdRasterMapExplorer,
                                       kCmdMapInfo,
                                       kCmdMapKey,
                                       kCmdMapItemInfo,
                                       kCmdShowSubdivisions,
                                       kCmdStartLiveTracking,
                                       kCmdStopLiveTracking};
    // Needed for the tracking rows: this tracker reports a connection, so the start command
    // succeeds without a device.
    view->SetTrackerFactory([](const Settings&) { return std::make_unique<SilentTracker>(); });
    struct Row {
        const char* state;
        std::function<void()> enter;
        const char* expected;
    };
    // The rows build on each other: a row enters its state from the one the row before it left.
    // Moving or dropping a row changes what the later ones must expect.
    const Row rows[] = {
        {"idle on the world map", [] {}, "e e e er e e e e - - - e - - - - - e - - - e -"},
        {"drawing a route",
         [&] {
             Run(kCmdDrawRoute);
             view->BeginStencil(CPoint(400, 300));
         },
         "e er e e e e e e - - - e - - - - - e - - - e -"},
        {"move mode on the Garmin maps",
         [&] {
             // The drawing of the row before is still under way, so the move command asks about
             // it; No discards it and lets the mode change.
             fakes.frame.answers.push_back(BoxAnswer::No);
             Run(kCmdMove);
             Run(kCmdGarminMap);
         },
         "e e e e er e e e - e - e e - - - - e e - e e -"},
        {"the raster maps",
         [&] {
             // Next and Prev are both on in this row, because the current sheet has a neighbour on
             // either side in the list of three.
             LoadRasterSheets(dir.Path());
             ApplySetting(L"Top50Dir", dir.Path().wstring().c_str());
             Run(kCmdRasterMaps);
         },
         "e e e e er e e - er e e e e e e - - e - - - e -"},
        {"tracking", [&] { Run(kCmdStartLiveTracking); }, "e e e e er e e - er e e e e e e - - e - - - - e"},
        {"drawing while tracking",
         [&] {
             // The raster maps and the tracking of the rows before stay on. This drawing also
             // lasts into the last row, where stopping the tracker leaves the track tool marked.
             Run(kCmdDrawTrack);
             view->BeginStencil(CPoint(400, 300));
         },
         "e e er e e e e - er e e e e e e - - e - - - - e"},
        {"tracking stopped", [&] { Run(kCmdStopLiveTracking); },
         "e e er e e e e - er e e e e e e - - e - - - e -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.enter();
        EXPECT_EQ(States(ids), row.expected);
    }
}

// Every command of the map's menus has a handler here, and a state handler unless it
// has none by design (the copy commands are always available).
TEST_F(NavigationTest, EveryMapCommandIsHandled)
{
    const unsigned withState[] = {kCmdDrawWaypoint,
                                  kCmdDrawRoute,
                                  kCmdDrawTrack,
                                  kCmdSelect,
                                  kCmdMove,
                                  kCmdZoomMode,
                                  kCmdErase,
                                  kCmdSplitMode,
                                  kCmdLink,
                                  kCmdInsertMode,
                                  kCmdSync,
                                  kCmdBranch,
                                  kCmdMapSelect, // modes
                                  kCmdZoomIn,
                                  kCmdZoomOut,
                                  kCmdZoom100,
                                  kCmdScaleIn,
                                  kCmdScaleOut, // zoom
                                  kCmdWorldMap,
                                  kCmdRasterMaps,
                                  kCmdGarminMap,
                                  kCmdNextMap,
                                  kCmdPrevMap,
                                  kCmdGotoHome,
                                  kCmdGotoSelectedMap,
                                  kCmdGotoPosition,
                                  kCmdSetHome,
                                  kCmdLockMap, // source
                                  kCmdExportMap,
                                  kCmdRecalibrateMap,
                                  kCmdDownloadMap,
                                  kCmdRasterMapExplorer,
                                  kCmdShadingEnable,
                                  kCmdShadingImproveQuality,
                                  kCmdShadingReduceQuality,
                                  kCmdRefresh,
                                  kCmdMapInfo,
                                  kCmdMapKey,
                                  kCmdMapItemInfo,
                                  kCmdShowSubdivisions,
                                  kCmdMapScale, // tools
                                  kCmdToggleBookmark};
    // Both lookups are needed: the first finds what the command does, the second what greys or
    // marks it in the menu.
    for (unsigned id : withState) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(view->GetCommandTarget().FindCommand(id));
        EXPECT_TRUE(view->GetCommandTarget().FindUpdate(id));
    }
    // The copy commands, for which a command handler is enough.
    for (unsigned id : {32903u, 32909u, 32907u, 32905u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(view->GetCommandTarget().FindCommand(id));
    }
    // Walks the pane ids as one unbroken range, so a pane numbered outside it is not checked.
    // Panes show state and run nothing, hence no command lookup.
    for (unsigned pane = kPaneMapName; pane <= kPaneProfile; ++pane)
        EXPECT_TRUE(view->GetCommandTarget().FindUpdate(pane)) << pane;
}

TEST_F(NavigationTest, DrawingToolsComeFromTheirCommands)
{
    // The tool's own command id is compared, so two commands that made the same tool would be
    // noticed. The tool of the last id stays set and is the one drawn with below.
    for (unsigned id : {33309u, 33308u, 33303u}) {
        SCOPED_TRACE(id);
        Run(id);
        ASSERT_TRUE(view->GetStencil());
        EXPECT_EQ(view->GetStencil()->GetCommandId(), static_cast<int>(id));
        EXPECT_EQ(view->GetMouseMode(), CMapView::kModeDraw);
    }
    // A drawing the user keeps (Cancel in the box) refuses the mode command.
    ASSERT_TRUE(view->BeginStencil(CPoint(400, 300)));
    fakes.frame.answers.push_back(BoxAnswer::Cancel);
    Run(kCmdMove);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeDraw);
}

TEST_F(NavigationTest, GarminLevelsBoundNextAndPrevMap)
{
    // No Garmin map is loaded; the levels can be stepped all the same. Level 0 is the finest and
    // 15 the coarsest, Next goes finer and Prev coarser, and the command that would leave the
    // range is greyed.
    Run(kCmdGarminMap);
    GarminMapServer& garmin = view->GetGarminServer();
    ASSERT_TRUE(garmin.SetLevel(0));
    EXPECT_EQ(States({kCmdNextMap, kCmdPrevMap}), "- e");
    Run(kCmdPrevMap);
    EXPECT_EQ(garmin.GetLevel(), 1u);
    ASSERT_TRUE(garmin.SetLevel(15));
    EXPECT_EQ(States({kCmdNextMap, kCmdPrevMap}), "e -");
    Run(kCmdNextMap);
    EXPECT_EQ(garmin.GetLevel(), 14u);
    // Lock Map locks the level.
    Run(kCmdLockMap);
    EXPECT_TRUE(garmin.IsLevelLocked());
    EXPECT_EQ(States({kCmdLockMap}), "ec");
}

TEST_F(NavigationTest, CtrlWorldMapKeepsTheCentre)
{
    Run(kCmdGarminMap);
    ASSERT_TRUE(view->GetGarminServer().SetCenter(11.5, 47.25));
    double lon = 0, lat = 0;
    view->GetWorldServer().GetCenter(&lon, &lat);
    // The two centres must differ beforehand, or the comparison at the end would pass without
    // anything being carried over.
    ASSERT_FALSE(std::abs(lon - 11.5) < 1e-6 && std::abs(lat - 47.25) < 1e-6);
    // The command reads the key from this tracker, so Ctrl has to be down while it runs. It is
    // released straight after, so that later commands do not see it held.
    GetKeyStateTracker().KeyDown(VK_CONTROL);
    Run(kCmdWorldMap);
    GetKeyStateTracker().KeyUp(VK_CONTROL);
    ASSERT_TRUE(view->GetWorldServer().GetCenter(&lon, &lat));
    EXPECT_NEAR(lon, 11.5, 1e-6);
    EXPECT_NEAR(lat, 47.25, 1e-6);
}

TEST_F(NavigationTest, GotoPositionReadsUtmAndCentresOrMarks)
{
    // echo "512345 5412345" | cs2cs +proj=utm +zone=32 +datum=WGS84 +to +proj=longlat
    //     +datum=WGS84 -f %.6f   ->   9.168322 48.863945
    fakes.dialogs.inputs = {L"not a position", L"32U 512345 5412345"};
    // One tick for one dialog: the bad text brings up a message and the same dialog then takes the
    // second text, which is why a single input request is counted.
    fakes.dialogs.checks = {true};
    Run(kCmdGotoPosition);
    ASSERT_EQ(fakes.dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(fakes.dialogs.inputRequests[0].caption, L"Goto Position");
    EXPECT_EQ(fakes.dialogs.checkLabels, std::vector<std::wstring>{L"center map"});
    ASSERT_EQ(fakes.dialogs.owner.boxes.size(), 1u);
    EXPECT_EQ(fakes.dialogs.owner.boxes[0], L"Invalid position value.");
    double lon = 0, lat = 0;
    ASSERT_TRUE(view->GetWorldServer().GetCenter(&lon, &lat));
    // Easting 512345 lies 12345 m east of zone 32's central meridian at 9 degrees, about 0.168
    // degrees at this latitude. The tolerance allows for the six decimals of the reference values.
    EXPECT_NEAR(lon, 9.168322, 2e-6);
    EXPECT_NEAR(lat, 48.863945, 2e-6);
    // Unchecked: the map cursor goes there.
    fakes.dialogs.inputs = {L"48.5, 9.5"};
    // The text gives the latitude first, while GetMarker returns the longitude first, so "48.5,
    // 9.5" must come back as longitude 9.5 and latitude 48.5.
    fakes.dialogs.checks = {false};
    Run(kCmdGotoPosition);
    bool shown = false;
    view->GetMarker(&lon, &lat, &shown, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(lon, 9.5);
    EXPECT_DOUBLE_EQ(lat, 48.5);
}

TEST_F(NavigationTest, ExportWritesBitmapsOnly)
{
    const std::filesystem::path base = dir / "map";
    // Format 2 is refused with a message before a file appears; format 1, used below, is the
    // bitmap.
    EXPECT_FALSE(view->ExportMap(Utf8ToWide(base.string()), 2));
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Unsupported file format.");
    EXPECT_FALSE(std::filesystem::exists(base.string() + ".bmp"));
    // A name without extension gets ".bmp".
    EXPECT_TRUE(view->ExportMap(Utf8ToWide(base.string()), 1));
    EXPECT_TRUE(std::filesystem::exists(base.string() + ".bmp"));
    // The parent folder does not exist, so the format is accepted but the file cannot be created,
    // which gives a different message.
    EXPECT_FALSE(view->ExportMap(Utf8ToWide((dir / "missing" / "x.bmp").string()), 1));
    EXPECT_EQ(fakes.frame.boxes.back().text, L"Error on map export.");
}

TEST_F(NavigationTest, ExportHoldsTheSheetPixelsInView)
{
    LV_REQUIRE_TOOL("compare");
    LoadRasterSheets(dir.Path());
    ApplySetting(L"Top50Dir", dir.Path().wstring().c_str());
    Run(kCmdRasterMaps);
    IMapServer* server = view->GetServer();
    ASSERT_EQ(server, &view->GetRasterServer());
    // Zoomed in and moved off the tile grid, so that the export is an uneven cut of the sheet.
    ASSERT_TRUE(server->SetZoom(0.2));
    ASSERT_TRUE(server->ScrollBy(175, 150));
    CRect cut;
    // The visible part of the sheet in the sheet's own pixels. The same rectangle is cut from the
    // reference picture further down.
    ASSERT_TRUE(server->GetViewPixelRect(&cut));
    ASSERT_FALSE(cut.IsRectEmpty());
    ASSERT_GT(cut.left, 0);
    // A left edge on a multiple of 16 could hide an error in how a partly visible tile is cut, so
    // the test insists on an uneven one.
    ASSERT_NE(cut.left % 16, 0);
    MapInfo info;
    server->GetInfo(info);

    const std::string bmp = (dir / "cut.bmp").string(), sheet = (dir / "sheet.png").string();
    ASSERT_TRUE(view->ExportMap(Utf8ToWide(bmp), 1));
    // The reference comes from a separate tool that renders the whole sheet from its file, so the
    // view's drawing is not compared with itself.
    ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " top50-image '" + WideToUtf8(info.m_source) + "' '" +
                                 sheet + "'"),
              0);
    // ImageMagick cuts the same rectangle out of the whole sheet and counts differing pixels.
    const std::string crop = StrFormatA("%dx%d+%d+%d", cut.Width(), cut.Height(), cut.left, cut.top);
    std::string ae;
    // ImageMagick prints the count on the error stream, hence the redirection. "+repage" drops the
    // offset that the crop leaves behind, so both pictures start at the same corner, and "null:"
    // throws the difference picture away. The printed count decides, not the exit status.
    lvtest::RunCommand("compare -metric AE '" + bmp + "' '(' '" + sheet + "' -crop " + crop +
                           " +repage ')' null: 2>&1",
                       &ae);
    EXPECT_EQ(ae, "0") << crop;
}

TEST_F(NavigationTest, MapInfoShowsTheServerAndAddressSpace)
{
    Run(kCmdMapInfo);
    ASSERT_EQ(fakes.dialogs.infos.size(), 1u);
    const InfoRequest& info = fakes.dialogs.infos[0];
    EXPECT_EQ(info.caption, L"MapInfo");
    EXPECT_EQ(info.fontFace, L"Courier New");
    EXPECT_EQ(info.text.rfind(L"Name:   ", 0), 0u) << WideToUtf8(info.text);
    EXPECT_NE(info.text.find(L"\nAvailable Address Space: "), std::wstring::npos);
    EXPECT_NE(info.text.find(L" MiB"), std::wstring::npos);
    // An infinite number, as from a division by zero, would be printed as "inf".
    EXPECT_EQ(info.text.find(L"inf"), std::wstring::npos);
}

TEST_F(NavigationTest, EscapeEndsARouteOfOnePoint)
{
    struct Case {
        const wchar_t* escapeMode;
        BoxAnswer answer; // to the question, when asked
        size_t routes;    // in the project afterwards
    };
    size_t routes = doc->GetProject().m_routes.GetCount();
    // Mode 0 asks: No drops the route and Yes keeps it. Mode 1 drops and mode 2 keeps without
    // asking. Those two get Cancel as their answer because, if a question did come up, Cancel
    // would leave the drawing going and the check below would fail.
    for (const Case c : {Case{L"0", BoxAnswer::No, 0}, Case{L"1", BoxAnswer::Cancel, 0},
                         Case{L"0", BoxAnswer::Yes, 1}, Case{L"2", BoxAnswer::Cancel, 1}}) {
        SCOPED_TRACE(testing::Message() << WideToUtf8(c.escapeMode) << " " << static_cast<int>(c.answer));
        ApplySetting(L"EscapeMode", c.escapeMode);
        Run(kCmdDrawRoute);
        view->OnLButtonDown(MK_LBUTTON, CPoint(400, 300));
        view->OnLButtonUp(0, CPoint(400, 300));
        // Moves the pointer on after the first click, so that Escape comes while the drawing has
        // one set point and a loose end.
        view->OnMouseMove(0, CPoint(450, 320));
        ASSERT_TRUE(view->IsDrawing());
        fakes.frame.answers.push_back(c.answer);
        view->OnKeyDown(VK_ESCAPE, false);
        view->OnKeyUp(VK_ESCAPE);
        // Modes 1 and 2 leave their answer unused; it must not reach a question in a later case.
        fakes.frame.answers.clear();
        EXPECT_FALSE(view->IsDrawing());
        ASSERT_TRUE(view->GetStencil());
        EXPECT_TRUE(view->GetStencil()->IsIdle());
        std::wstring status;
        EXPECT_FALSE(view->GetStencil()->GetStatusText(status));
        // The kept routes add up over the cases: with n at the start, the project holds n, n, n +
        // 1 and n + 2 routes in turn.
        routes += c.routes;
        EXPECT_EQ(doc->GetProject().m_routes.GetCount(), routes);
        // The tool stays for the next drawing, which starts afresh.
        EXPECT_EQ(view->GetMouseMode(), CMapView::kModeDraw);
        view->OnLButtonDown(MK_LBUTTON, CPoint(200, 200));
        view->OnLButtonUp(0, CPoint(200, 200));
        ASSERT_TRUE(view->GetStencil()->GetStatusText(status));
        EXPECT_NE(status.find(L"(1)"), std::wstring::npos) << WideToUtf8(status);
        // Drops the trial drawing without a question, so it adds no route and the next case begins
        // with an idle tool.
        ApplySetting(L"EscapeMode", L"1");
        view->OnKeyDown(VK_ESCAPE, false);
        view->OnKeyUp(VK_ESCAPE);
        ASSERT_FALSE(view->IsDrawing());
    }
}

TEST_F(NavigationTest, RasterMapsStepAndLock)
{
    LoadRasterSheets(dir.Path());
    ApplySetting(L"Top50Dir", dir.Path().wstring().c_str());
    Top50MapServer& raster = view->GetRasterServer();
    ASSERT_EQ(raster.GetMaps(nullptr), 3);
    Run(kCmdRasterMaps);
    ASSERT_EQ(view->GetServer(), &raster);
    double centre[2] = {0, 0};
    ASSERT_TRUE(view->GetCenterLonLat(centre));
    std::list<Top50Map*> listed;
    // The list is in the order in which Next and Prev step, so its positions serve as the expected
    // values below.
    ASSERT_EQ(raster.GetMapsAt(centre[0], centre[1], &listed), 3);
    const std::vector<Top50Map*> maps(listed.begin(), listed.end());
    const auto current = [&] {
        Top50Map* map = nullptr;
        raster.GetCurrentMap(&map);
        // The position in the list, from 0 to 2. A map that is not listed gives 3, which matches
        // no expectation.
        return std::find(maps.begin(), maps.end(), map) - maps.begin();
    };
    // Next goes to the front of the list, Prev to the back; the ends grey them.
    ASSERT_TRUE(raster.SelectMap(maps[0]));
    // Read again once the first map is selected, since this is the centre the steps must keep.
    ASSERT_TRUE(view->GetCenterLonLat(centre));
    EXPECT_EQ(States({kCmdNextMap, kCmdPrevMap}), "- e");
    Run(kCmdPrevMap);
    EXPECT_EQ(current(), 1);
    Run(kCmdPrevMap);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(States({kCmdNextMap, kCmdPrevMap}), "e -");
    Run(kCmdNextMap);
    EXPECT_EQ(current(), 1);
    // The centre stays on the same ground.
    double after[2] = {0, 0};
    ASSERT_TRUE(view->GetCenterLonLat(after));
    // A ten-thousandth of a degree is about 11 m on the ground from north to south, which leaves
    // room for rounding to pixels at each step.
    EXPECT_NEAR(after[0], centre[0], 1e-4);
    EXPECT_NEAR(after[1], centre[1], 1e-4);

    // Lock Map reaches the server at once, without a settings broadcast.
    other.codes.clear();
    EXPECT_TRUE(raster.GetAutoSwitch());
    Run(kCmdLockMap);
    EXPECT_FALSE(doc->GetSettings().m_MapAutoSwitch);
    EXPECT_FALSE(raster.GetAutoSwitch());
    // Locking means that automatic switching is off. The command is then checked, recalibrating is
    // available and the lock pane is shown; a second run of the command takes the lock away again.
    EXPECT_EQ(States({kCmdLockMap, kCmdRecalibrateMap, kPaneLock}), "ec e e");
    EXPECT_TRUE(other.codes.empty());
    Run(kCmdLockMap);
    EXPECT_TRUE(raster.GetAutoSwitch());
    EXPECT_EQ(States({kPaneLock}), "-");
}

TEST_F(NavigationTest, SavedMapIsShownWhereverItLies)
{
    // No raster folder: the map saved elsewhere is added and made current when asked.
    Top50Header h = top50test::SmallHeader(8, 8, 8);
    std::vector<top50test::Bytes> tiles(64, top50test::Bytes(h.RawTileSize()));
    // Varied pixels again, for the same reason as in LoadRasterSheets: a plain tile would pack
    // small and count as absent.
    for (std::size_t t = 0; t < tiles.size(); ++t)
        for (std::size_t i = 0; i < tiles[t].size(); ++i)
            tiles[t][i] = static_cast<std::uint8_t>((i * 5 + t) & 0x0F);
    const std::wstring path = top50test::WriteMap(dir / "saved", h, tiles).wstring();
    Top50MapServer& raster = view->GetRasterServer();
    // The flag of the hint says whether the saved map is to be shown. Without it the view neither
    // switches to the raster maps nor adds the file.
    CUpdateHint quiet(0, false);
    quiet.SetText(path);
    view->OnUpdate(nullptr, UpdateCode::MapUpdateEnd, &quiet);
    EXPECT_NE(view->GetServer(), &raster);
    EXPECT_EQ(raster.GetMaps(nullptr), 0);
    CUpdateHint show(0, true);
    show.SetText(path);
    view->OnUpdate(nullptr, UpdateCode::MapUpdateEnd, &show);
    ASSERT_EQ(view->GetServer(), &raster);
    Top50Map* current = nullptr;
    ASSERT_TRUE(raster.GetCurrentMap(&current));
    EXPECT_EQ(current->Path(), path);
    // Saved again over itself: let go of first, then shown once more, not listed twice.
    CUpdateHint begin(0, false);
    begin.SetText(path);
    // The begin update has to come before the end update, as when a file is written over: the view
    // first releases the map it holds and then loads the new one.
    view->OnUpdate(nullptr, UpdateCode::MapUpdateBegin, &begin);
    view->OnUpdate(nullptr, UpdateCode::MapUpdateEnd, &show);
    EXPECT_EQ(raster.GetMaps(nullptr), 1);
    // Asked for again, because the pointer from before belongs to the map that the begin update
    // let go of.
    ASSERT_TRUE(raster.GetCurrentMap(&current));
    EXPECT_EQ(current->Path(), path);
}

} // namespace
