/*
 * Checks the route map view apart from its shading: settings taken over at the first project, map
 * contexts saved to and restored from the profile, switching between map servers, snapping of the
 * mouse position, routing profiles and the end of a drawing. Fakes stand in for the window, the
 * frame, the drawing tool and some of the servers; several of them write their calls to a shared
 * log, so a test can check the order of calls as well as the result. Contexts make a round trip
 * through the profile store, where a fresh view reads what another one saved. Snapping is tested
 * by comparing the edit server's answer with the plain conversion of the server it wraps.
 */
#include <cmath>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/settings/IniFile.h"
#include "model/settings/Profile.h"
#include "platform/Accel.h"

using routeviewtest::RecordingServer;
using routeviewtest::RouteViewTest;
using testing::ElementsAre;

namespace {

// Each server kind has its own subsection under the view's section, which is where the tests look
// for the world map's context.
const std::wstring kWorldSection = std::wstring(CRouteMapView::kMapViewSection) + L"\\" + kWorldMapServerKind;

TEST_F(RouteViewTest, FirstProjectAppliesTheSettingsOnce)
{
    ApplySetting(L"ScaleBarEnable", L"1");
    ApplySetting(L"HomeLat", L"48.5");
    ApplySetting(L"HomeLon", L"9.25");
    // A view made after the changes sees every settings group at the first project.
    doc->RemoveView(view.get());
    // The assignment destroys the old view, so it had to leave the document first; otherwise the
    // document would go on sending updates to a dead object.
    view = std::make_unique<CRouteMapView>(*doc);
    view->SetWindow(&window);
    doc->AddView(view.get());
    EXPECT_FALSE(view->IsInitialised());
    EXPECT_EQ(view->GetExtraPainter(), nullptr);
    doc->OnNewDocument();
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetExtraPainter(), &view->GetScaleBar());
    EXPECT_EQ(view->GetOptions().homeLat, 48.5);
    EXPECT_EQ(view->GetOptions().homeLon, 9.25);
    EXPECT_EQ(view->GetServer(), &view->GetWorldServer());
    // Later settings groups reach it one by one.
    ApplySetting(L"ScaleBarEnable", L"0");
    // With the scale bar off there is no extra painter at all, not one that draws nothing.
    EXPECT_EQ(view->GetExtraPainter(), nullptr);
}

// The servers are added as garmin, raster, yet the list reads raster, world, garmin: the view
// sorts them by its own order. Saving walks the list in that order, which is why the raster state
// is read before the Garmin one in the log.
TEST_F(RouteViewTest, MapContextIsSavedAndRestoredInServerOrder)
{
    RecordingServer raster(kTop50MapServerKind, &log), garmin(kGarminMapServerKind, &log);
    view->AddMapServer(&garmin);
    view->AddMapServer(&raster);
    ASSERT_THAT(view->GetServers(), ElementsAre(&raster, &view->GetWorldServer(), &garmin));
    ASSERT_TRUE(view->GetWorldServer().SetScale(200000, 2.5));
    ASSERT_TRUE(view->GetWorldServer().SetCenter(9.5, 48.25));
    view->SwitchServer(&garmin, false);
    view->SaveMapContext();
    EXPECT_EQ(ProfileGetString(CRouteMapView::kMapViewSection, L"ActiveMapServer", L""),
              kGarminMapServerKind);
    // Latitude comes first in the stored text although SetCenter takes longitude first. Then
    // follow scale, zoom and the extra word.
    EXPECT_EQ(ProfileGetString(kWorldSection, L"MapContext", L""), L"48.250000,9.500000,200000,2.500000,0");
    EXPECT_THAT(log, ElementsAre("a SetClientRect", "1 GetViewState", "a GetViewState"));

    // A fresh view takes the states back, and the server with StartupRestoreMap.
    log.clear();
    // The profile allows restoring the map in both rounds, so the argument alone decides whether
    // the Garmin server becomes current. The states of the servers come back either way.
    for (bool restoreMap : {false, true}) {
        SCOPED_TRACE(restoreMap);
        CRouteMapView fresh(*doc);
        fresh.AddMapServer(&raster);
        fresh.AddMapServer(&garmin);
        ProfileWriteInt(L"Settings", L"StartupRestoreMap", 1);
        fresh.RestoreMapContext(restoreMap, true);
        EXPECT_EQ(fresh.GetServer(),
                  restoreMap ? static_cast<IMapServer*>(&garmin) : &fresh.GetWorldServer());
        EXPECT_EQ(fresh.GetWorldServer().GetScale(), 200000);
        EXPECT_DOUBLE_EQ(fresh.GetWorldServer().GetZoom(), 2.5);
        double lon = 0, lat = 0;
        fresh.GetWorldServer().GetCenter(&lon, &lat);
        // The centre may pass through the projection and back, so a tiny difference is allowed.
        EXPECT_NEAR(lon, 9.5, 1e-9);
        EXPECT_NEAR(lat, 48.25, 1e-9);
    }
    EXPECT_THAT(
        log, testing::IsSupersetOf({"1 GetViewState", "1 SetViewState", "a GetViewState", "a SetViewState"}));
}

// Each text breaks one rule: too few or too many fields, a number that isn't finite, latitude
// beyond 90, longitude below -180, a negative extra word, a scale with an exponent, letters, or
// the wrong separator. A text is refused as a whole, so a valid scale of 50000 in it must not get
// through.
TEST_F(RouteViewTest, UnreadableMapContextsAreIgnored)
{
    const char* const texts[] = {
        "1,2,3",
        "48,9,50000,1.5",
        "48,9,50000,1.5,0,7",
        "nan,9,50000,1.5,0",
        "48,inf,50000,1.5,0",
        "91,9,50000,1.5,0",
        "48,-180.5,50000,1.5,0",
        "48,9,50000,1.5,-1",
        "48,9,5e4,1.5,0",
        "a,b,c,d,e",
        "48;9;50000;1.5;0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Widens character by character, which is enough because the texts are plain ASCII.
        ProfileWriteString(kWorldSection, L"MapContext", std::wstring(text, text + strlen(text)));
        CRouteMapView fresh(*doc);
        fresh.RestoreMapContext(false, true);
        // These are the scale and zoom a view has before anything is restored.
        EXPECT_EQ(fresh.GetWorldServer().GetScale(), 50000000);
        EXPECT_DOUBLE_EQ(fresh.GetWorldServer().GetZoom(), 3.0);
    }
    // The extra word is unsigned 32 bits; blanks after the commas are read.
    ProfileWriteString(kWorldSection, L"MapContext", L"-33.5, 151.25, 50000, 1.5, 4294967295");
    CRouteMapView fresh(*doc);
    fresh.RestoreMapContext(false, true);
    EXPECT_EQ(fresh.GetWorldServer().GetScale(), 50000);
}

// The context as another reader of ini files sees it: five numbers in the C locale's form,
// also when this binary runs under de_DE.UTF-8.
TEST_F(RouteViewTest, MapContextReadsWithPythonConfigparser)
{
    LV_REQUIRE_TOOL("python3");
    const std::filesystem::path ini = dir / "context.ini";
    {
        auto file = std::make_shared<IniFile>(ini);
        // Saving goes to whichever store is active, so the test's own file takes that place for a
        // while. It is flushed before Python reads it, and the previous store is put back
        // afterwards.
        auto previous = SetActiveProfileStore(file);
        ASSERT_TRUE(view->GetWorldServer().SetScale(25000, 1.75));
        ASSERT_TRUE(view->GetWorldServer().SetCenter(-122.5, 37.75));
        view->SaveMapContext();
        ASSERT_TRUE(file->Flush());
        SetActiveProfileStore(previous);
    }
    const std::string script = (dir / "read.py").string();
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before it is run. The key is looked up in lower case because configparser lowers option
    // names.
    std::ofstream(script) << "import configparser, sys\n"
                             "p = configparser.ConfigParser(interpolation=None)\n"
                             "p.read(sys.argv[1], encoding='utf-16')\n"
                             "for s in p.sections():\n"
                             "    if 'mapcontext' in p[s]:\n"
                             "        f = [float(x) for x in p[s]['mapcontext'].split(',')]\n"
                             "        assert len(f) == 5\n"
                             "        print(' '.join(repr(x) for x in f))\n";
    std::string output;
    // A failed assert in the script gives a non-zero exit code, and the output is then shown. The
    // Garmin word expected below is 2147483648 + 15 * 65536 + 50: the top bit, the level in the
    // upper half and the detail in the lower half.
    ASSERT_EQ(lvtest::RunCommand("python3 " + script + " " + ini.string(), &output), 0) << output;
    // The world map, then the Garmin maps with detail 50 and level 15 in their word.
    EXPECT_EQ(output, "37.75 -122.5 25000.0 1.75 0.0\n0.0 0.0 50000000.0 3.0 2148466738.0\n");
}

// Closing before any project was shown must not write a context, or it would replace the stored
// one with mere defaults. The text "none" is the fallback of the read, so getting it back means
// the key doesn't exist.
TEST_F(RouteViewTest, CloseSavesOnlyOnceAProjectWasShown)
{
    view->OnDestroy();
    EXPECT_EQ(ProfileGetString(kWorldSection, L"MapContext", L"none"), L"none");
    doc->OnNewDocument();
    view->OnDestroy();
    EXPECT_NE(ProfileGetString(kWorldSection, L"MapContext", L"none"), L"none");
}

TEST_F(RouteViewTest, SwitchingKeepsTheCentreOnlyWithCtrl)
{
    RecordingServer garmin(kGarminMapServerKind, &log);
    view->AddMapServer(&garmin);
    ASSERT_TRUE(garmin.SetCenter(20, 10));
    ASSERT_TRUE(view->GetWorldServer().SetCenter(-5, 45));
    // Makes the world map current, so that the next switch starts from its centre at -5, 45.
    view->SwitchServer(&view->GetWorldServer(), false);
    view->SwitchServer(&garmin, false);
    double lon = 0, lat = 0;
    garmin.GetCenter(&lon, &lat);
    EXPECT_NEAR(lon, 20, 1e-9);
    view->SwitchServer(&view->GetWorldServer(), false);
    // With true the Garmin map takes over the centre of the map being left; with false, above, it
    // kept its own at 20, 10.
    view->SwitchServer(&garmin, true);
    garmin.GetCenter(&lon, &lat);
    EXPECT_NEAR(lon, -5, 1e-9);
    EXPECT_NEAR(lat, 45, 1e-9);
    // The edit server wraps the current one, and overlays are never shown over Garmin maps.
    EXPECT_EQ(view->GetEditServer()->GetKind(), kGarminMapServerKind);
    // The wish is remembered even though it can't be met now: the overlays appear on the world map
    // after the switch, without a second call.
    view->ShowOverlays(true);
    EXPECT_FALSE(view->AreOverlaysShown());
    view->SwitchServer(&view->GetWorldServer(), false);
    EXPECT_TRUE(view->AreOverlaysShown());
}

// Fixes the scale and puts home at 0, 0 with its icon shown, so that distances in pixels are the
// same in each test. Snap asks the edit server, which applies the snap flags, and Plain asks the
// server underneath; a point that meets no target must give equal pairs from both.
class SnapTest : public RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        ASSERT_TRUE(view->GetServer()->SetScale(100000, 1.0));
        ApplySetting(L"HomeShowIcon", L"1");
        // Read after the setting was applied, so the copy carries it and only the home position
        // differs.
        MapViewOptions options = view->GetOptions();
        options.homeLon = 0;
        options.homeLat = 0;
        view->SetOptions(options);
    }
    // The position the edit server gives for a client point.
    std::pair<double, double> Snap(CPoint p)
    {
        double lon = 0, lat = 0;
        EXPECT_TRUE(view->GetEditServer()->ClientToGeoPt(&p, &lon, &lat, 0));
        return {lon, lat};
    }
    std::pair<double, double> Plain(CPoint p)
    {
        double lon = 0, lat = 0;
        EXPECT_TRUE(view->GetServer()->ClientToGeoPt(&p, &lon, &lat, 0));
        return {lon, lat};
    }
};

// With no flag set the edit server has to return exactly what the plain server does, hence the
// comparison without tolerance.
TEST_F(SnapTest, NoFlagsIsThePlainConversion)
{
    ApplySetting(L"MapMouseSnapFlags", L"0");
    for (CPoint p : {CPoint(400, 300), CPoint(401, 302), CPoint(0, 0), CPoint(799, 599)})
        EXPECT_EQ(Snap(p), Plain(p));
}

TEST_F(SnapTest, TargetsInOrderTiesKeepTheEarlier)
{
    // 23 is 1 + 2 + 4 + 16, one bit for each kind of target. The tests below use 1 for home alone
    // and 2 for waypoints alone.
    ApplySetting(L"MapMouseSnapFlags", L"23"); // home, waypoints, reticle, bookmarks
    const CPoint home = Px(0, 0);
    // The map cursor 4 pixels right of home, the cursor 2 pixels right of home: both are 2
    // pixels away, and home comes first.
    double mlon = 0, mlat = 0;
    // Half a pixel in, so that the position converts back to the same pixel.
    view->GetServer()->ClientToGeo(home.x + 4.5, home.y + 0.5, &mlon, &mlat, 0);
    view->SetMarker({mlon, mlat, true, false});
    // The tie at 2 pixels goes to home. One pixel further right, home is 3 pixels away and the map
    // cursor 1, so the order no longer matters.
    EXPECT_EQ(Snap(CPoint(home.x + 2, home.y)), std::make_pair(0.0, 0.0));
    // One pixel nearer the cursor: the cursor wins.
    EXPECT_EQ(Snap(CPoint(home.x + 3, home.y)), std::make_pair(mlon, mlat));
    // Bookmarks of this map only.
    const CPoint mark(home.x - 200, home.y);
    // The bookmark lies 200 pixels left of home, far enough that neither home nor the map cursor
    // can catch the point.
    double blon = 0, blat = 0;
    view->GetServer()->ClientToGeo(mark.x + 0.5, mark.y + 0.5, &blon, &blat, 0);
    MapViewState state;
    state.m_lon = blon;
    state.m_lat = blat;
    // A bookmark belongs to the map kind it names. This one has the right position but another
    // kind, so the point stays plain until a second one with the world map's kind is added.
    view->GetBookmarks().push_back({L"other", state});
    EXPECT_EQ(Snap(CPoint(mark.x + 1, mark.y)), Plain(CPoint(mark.x + 1, mark.y)));
    view->GetBookmarks().push_back({kWorldMapServerKind, state});
    EXPECT_EQ(Snap(CPoint(mark.x + 1, mark.y)), std::make_pair(blon, blat));
}

// An offset snaps while dx² + dy² is at most 12² = 144. At 8, 8 the sum is 128 and it snaps; at 9,
// 9 it is 162 and it doesn't, though the point is still within the icon's square. The rim itself,
// as at 12, 0, counts as inside.
TEST_F(SnapTest, HomeIconSnapsInsideItsEllipse)
{
    ApplySetting(L"MapMouseSnapFlags", L"1");
    const CPoint home = Px(0, 0);
    // The icon is 24 x 24: a half size of 12 each way.
    struct Case {
        int dx, dy;
        bool snaps;
    };
    for (const Case c : {Case{12, 0, true}, Case{0, -12, true}, Case{8, 8, true}, Case{9, 9, false},
                         Case{12, 12, false}, Case{13, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const CPoint p(home.x + c.dx, home.y + c.dy);
        EXPECT_EQ(Snap(p) == std::make_pair(0.0, 0.0), c.snaps);
    }
    ApplySetting(L"HomeShowIcon", L"0");
    // Without its icon home is no target even one pixel away, although its flag is still set.
    EXPECT_NE(Snap(CPoint(home.x + 1, home.y)), std::make_pair(0.0, 0.0));
}

TEST_F(SnapTest, WaypointItemsAreTargets)
{
    ApplySetting(L"MapMouseSnapFlags", L"2");
    // The project is made first, then filled, and only then are the items synchronised, because
    // the view builds them from what the project holds.
    doc->OnNewDocument();
    routeviewtest::FillProject(doc->GetProject(), 1, 1, 0);
    view->SyncItems();
    ASSERT_EQ(view->GetItems().size(), 2u);
    auto* route = static_cast<lvtest::FakeMapItem*>(view->GetItems().back());
    // Items can refuse to be targets. With the route refusing and flag 2 leaving home out, the
    // point near 0, 0 must come back plain.
    route->snapTarget = false;
    const CPoint w = Px(-20, 40);
    EXPECT_EQ(Snap(CPoint(w.x + 2, w.y - 1)), std::make_pair(-20.0, 40.0));
    const CPoint r = Px(0, 0);
    EXPECT_EQ(Snap(CPoint(r.x + 2, r.y)), Plain(CPoint(r.x + 2, r.y)));
}

// Three outcomes depend on the type: 3 gives a context with a profile and matching cursors, 0 a
// context without a profile, and 9, which is out of range, no context at all. Callers must
// therefore check the context and its profile separately.
TEST_F(RouteViewTest, RoutingContextsAndToolProfiles)
{
    ApplySetting(L"RoutingProfileType", L"3");
    // The context keeps the window's cursor of this moment as the previous one, so it has to be
    // set before the call.
    window.cursor = CursorId::RouteTool;
    std::unique_ptr<RoutingContext> context = view->CreateDragContext();
    ASSERT_TRUE(context);
    EXPECT_NE(context->profile, nullptr);
    EXPECT_EQ(context->previous, CursorId::RouteTool);
    EXPECT_EQ(context->ready, CursorId::MountainBikeReady);
    EXPECT_EQ(context->busy, CursorId::MountainBikeBusy);
    ApplySetting(L"RoutingProfileType", L"0");
    context = view->CreateDragContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->profile, nullptr);
    ApplySetting(L"RoutingProfileType", L"9");
    EXPECT_EQ(view->CreateDragContext(), nullptr);

    // The tool gets the profile at its first press and on every change of the setting.
    auto* stencil = new lvtest::FakeStencil(&log);
    view->SetStencil(stencil);
    // This change already reaches the tool, and the press sets the routing once more before Begin.
    // The change to 5 during the drawing gives the third SetRouting in the log.
    ApplySetting(L"RoutingProfileType", L"1");
    view->OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
    EXPECT_TRUE(stencil->routed);
    EXPECT_EQ(stencil->ready, CursorId::CarReady);
    ApplySetting(L"RoutingProfileType", L"5");
    EXPECT_EQ(stencil->busy, CursorId::PedestrianBusy);
    EXPECT_THAT(log, ElementsAre("stencil SetRouting", "stencil SetRouting", "stencil Begin 100,100",
                                 "stencil SetRouting"));
}

// The first Escape is answered with Cancel, so drawing goes on and no end is broadcast. The second
// is answered with No and ends it. Other views thus see one begin and one end, however often the
// user was asked.
TEST_F(RouteViewTest, DrawingBroadcastsItsBeginAndEnd)
{
    view->SetStencil(new lvtest::FakeStencil(&log));
    other.codes.clear();
    view->OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
    view->OnKeyDown(VK_ESCAPE, false); // asked: the fake frame answers Cancel
    EXPECT_TRUE(view->IsDrawing());
    // Queued answers are used before the fake frame's default, so this one is for the next box.
    fakes.frame.answers.push_back(BoxAnswer::No);
    view->OnKeyDown(VK_ESCAPE, false);
    EXPECT_FALSE(view->IsDrawing());
    EXPECT_THAT(other.codes, ElementsAre(UpdateCode::MapOperationBegin, UpdateCode::MapOperationEnd));
    ASSERT_EQ(fakes.frame.boxes.size(), 2u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Would you like to keep changes?");
    EXPECT_EQ(fakes.frame.boxes[0].caption, L"End drawing");
}

// The tool is reset last in both modes, so the last call can't tell them apart; the count of
// "stencil Finish 1" does, being 1 in mode 2 and 0 in mode 1. No message box may appear in either.
TEST_F(RouteViewTest, EscapeModeDecidesWithoutAsking)
{
    struct Case {
        const wchar_t* mode;
        const char* last; // the tool's last call
    };
    for (const Case c : {Case{L"1", "stencil Reset"}, Case{L"2", "stencil Reset"}}) {
        SCOPED_TRACE(c.mode);
        // The log is shared by both rounds and has to be emptied, or a call from the first could
        // be counted in the second.
        log.clear();
        ApplySetting(L"EscapeMode", c.mode);
        view->SetStencil(new lvtest::FakeStencil(&log));
        view->OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
        // The button is released before Escape, so the key meets a drawing in progress and not a
        // press still held.
        view->OnLButtonUp(0, CPoint(100, 100));
        view->OnKeyDown(VK_ESCAPE, false);
        EXPECT_FALSE(view->IsDrawing());
        EXPECT_EQ(log.back(), c.last);
        // Mode 2 commits what was drawn; mode 1 drops it.
        EXPECT_EQ(std::count(log.begin(), log.end(), "stencil Finish 1"),
                  std::wcscmp(c.mode, L"2") == 0 ? 1 : 0);
    }
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

} // namespace
