#include <cmath>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/services/UpdateCode.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/text/TextEncoding.h"
#include "platform/Accel.h"
#include "platform/gui/CommandRouter.h"

namespace {

class NavigationTest : public routeviewtest::RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, kUpdateProjectReplaced, nullptr);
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
        const CommandTarget::Handler* handler = view->GetCommandTarget().FindCommand(id);
        ASSERT_TRUE(handler) << id;
        (*handler)(id);
    }
};

TEST_F(NavigationTest, CommandStatesOverViewStates)
{
    // The world map's first view is not at 100%; a Garmin map set without maps stands at its
    // coarsest level.
    // Draw: waypoint, route, track, select, move, erase; then zoom in, 100%, raster maps,
    // next map, prev map, goto home, lock map, export, recalibrate, download, explorer,
    // map info, map key, map item info, subdivisions.
    const std::vector<unsigned> ids = {33309, 33308, 33303, 33301, 33300, 33304, 33330,
                                       33333, 33342, 33358, 33357, 33339, 33355, 33352,
                                       33353, 33354, 33356, 33350, 33363, 33106, 33105};
    struct Row {
        const char* state;
        std::function<void()> enter;
        const char* expected;
    };
    const Row rows[] = {
        {"idle on the world map", [] {}, "e e e er e e e e - - - e - - - - - e - - -"},
        {"drawing a route",
         [&] {
             Run(33308);
             view->BeginStencil(CPoint(400, 300));
         },
         "e er e e e e e e - - - e - - - - - e - - -"},
        {"move mode on the Garmin maps",
         [&] {
             fakes.frame.answers.push_back(BoxAnswer::No);
             Run(33300);
             Run(CRouteMapView::kCmdGarminMaps);
         },
         "e e e e er e e e - e - e e - - - - e - - e"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.enter();
        EXPECT_EQ(States(ids), row.expected);
    }
}

TEST_F(NavigationTest, DrawingToolsComeFromTheirCommands)
{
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
    Run(33300);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeDraw);
}

TEST_F(NavigationTest, GarminLevelsBoundNextAndPrevMap)
{
    Run(CRouteMapView::kCmdGarminMaps);
    GarminMapServer& garmin = view->GetGarminServer();
    ASSERT_TRUE(garmin.SetLevel(0));
    EXPECT_EQ(States({33358, 33357}), "- e");
    Run(33357);
    EXPECT_EQ(garmin.GetLevel(), 1u);
    ASSERT_TRUE(garmin.SetLevel(15));
    EXPECT_EQ(States({33358, 33357}), "e -");
    Run(33358);
    EXPECT_EQ(garmin.GetLevel(), 14u);
    // Lock Map locks the level.
    Run(33355);
    EXPECT_TRUE(garmin.IsLevelLocked());
    EXPECT_EQ(States({33355}), "ec");
}

TEST_F(NavigationTest, CtrlWorldMapKeepsTheCentre)
{
    Run(CRouteMapView::kCmdGarminMaps);
    ASSERT_TRUE(view->GetGarminServer().SetCenter(11.5, 47.25));
    double lon = 0, lat = 0;
    view->GetWorldServer().GetCenter(&lon, &lat);
    ASSERT_FALSE(std::abs(lon - 11.5) < 1e-6 && std::abs(lat - 47.25) < 1e-6);
    GetKeyStateTracker().KeyDown(VK_CONTROL);
    Run(CRouteMapView::kCmdWorldMap);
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
    fakes.dialogs.checks = {true};
    Run(33340);
    ASSERT_EQ(fakes.dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(fakes.dialogs.inputRequests[0].caption, L"Goto Position");
    EXPECT_EQ(fakes.dialogs.checkLabels, std::vector<std::wstring>{L"center map"});
    ASSERT_EQ(fakes.dialogs.owner.boxes.size(), 1u);
    EXPECT_EQ(fakes.dialogs.owner.boxes[0], L"Invalid position value.");
    double lon = 0, lat = 0;
    ASSERT_TRUE(view->GetWorldServer().GetCenter(&lon, &lat));
    EXPECT_NEAR(lon, 9.168322, 2e-6);
    EXPECT_NEAR(lat, 48.863945, 2e-6);
    // Unchecked: the map cursor goes there.
    fakes.dialogs.inputs = {L"48.5, 9.5"};
    fakes.dialogs.checks = {false};
    Run(33340);
    bool shown = false;
    view->GetMarker(&lon, &lat, &shown, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(lon, 9.5);
    EXPECT_DOUBLE_EQ(lat, 48.5);
}

TEST_F(NavigationTest, ExportWritesBitmapsOnly)
{
    const std::filesystem::path base = dir / "map";
    EXPECT_FALSE(view->ExportMap(Utf8ToWide(base.string()), 2));
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Unsupported file format.");
    EXPECT_FALSE(std::filesystem::exists(base.string() + ".bmp"));
    // A name without extension gets ".bmp".
    EXPECT_TRUE(view->ExportMap(Utf8ToWide(base.string()), 1));
    EXPECT_TRUE(std::filesystem::exists(base.string() + ".bmp"));
    EXPECT_FALSE(view->ExportMap(Utf8ToWide((dir / "missing" / "x.bmp").string()), 1));
    EXPECT_EQ(fakes.frame.boxes.back().text, L"Error on map export.");
}

TEST_F(NavigationTest, MapInfoShowsTheServerAndAddressSpace)
{
    Run(33350);
    ASSERT_EQ(fakes.dialogs.infos.size(), 1u);
    const InfoRequest& info = fakes.dialogs.infos[0];
    EXPECT_EQ(info.caption, L"MapInfo");
    EXPECT_EQ(info.fontFace, L"Courier New");
    EXPECT_EQ(info.text.rfind(L"Name:   ", 0), 0u) << WideToUtf8(info.text);
    EXPECT_NE(info.text.find(L"\nAvailable Address Space: "), std::wstring::npos);
    EXPECT_NE(info.text.find(L" MiB"), std::wstring::npos);
    EXPECT_EQ(info.text.find(L"inf"), std::wstring::npos);
}

} // namespace
