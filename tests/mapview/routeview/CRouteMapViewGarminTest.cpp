// The map view's Garmin maps: the settings load and close them, a reload of the current
// map reloads them, the commands switch to them, and the routing question is answered.
#include <string>

#include <gtest/gtest.h>

#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "garmin/img/MkgmapFixture.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "platform/NativePath.h"
#include "platform/gui/CmdUI.h"

using routeviewtest::RouteViewTest;

namespace {

class RouteViewGarminTest : public RouteViewTest {
protected:
    bool IsRadio(unsigned id)
    {
        CCmdUI ui(id);
        (*view->GetCommandTarget().FindUpdate(id))(ui);
        return ui.GetRadio().value_or(false);
    }
};

TEST_F(RouteViewGarminTest, SettingsLoadAndCloseTheMaps)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    GarminMapServer& garmin = view->GetGarminServer();
    ASSERT_EQ(view->GetServers().back(), &garmin);
    EXPECT_FALSE(garmin.GetMap().HasMaps());

    const std::wstring path = WidePath(fixture.img);
    ApplySetting(L"GarminMapDetails", L"70");
    ApplySetting(L"GarminMapFlags", L"5");
    ApplySetting(L"GarminMapPath", path.c_str());
    EXPECT_TRUE(garmin.GetMap().HasMaps());
    EXPECT_EQ(garmin.GetMapFile(), path);
    EXPECT_EQ(garmin.GetDetail(), 70u);
    EXPECT_TRUE(garmin.GetMap().GetLabelFlag(GarminMap::kPointLabels));
    EXPECT_FALSE(garmin.GetMap().GetLabelFlag(GarminMap::kPolygonLabels));
    EXPECT_TRUE(garmin.GetMap().GetLabelFlag(GarminMap::kPolylineLabels));
    EXPECT_FALSE(garmin.GetMap().GetLabelFlag(GarminMap::kTypeTips));
    std::wstring name;
    ASSERT_TRUE(garmin.GetName(name));
    EXPECT_EQ(name.rfind(L"Garmin Maps (Mercator,D70,", 0), 0u) << std::string(name.begin(), name.end());

    // The command makes them current; reloading the current map keeps the view on them.
    EXPECT_FALSE(IsRadio(CRouteMapView::kCmdGarminMaps));
    (*view->GetCommandTarget().FindCommand(CRouteMapView::kCmdGarminMaps))(CRouteMapView::kCmdGarminMaps);
    EXPECT_EQ(view->GetServer(), &garmin);
    EXPECT_TRUE(IsRadio(CRouteMapView::kCmdGarminMaps));
    EXPECT_FALSE(IsRadio(CRouteMapView::kCmdWorldMap));
    ASSERT_TRUE(garmin.SetLevel(2));
    doc->BroadcastUpdate(nullptr, kUpdateMapReload, nullptr);
    EXPECT_TRUE(garmin.GetMap().HasMaps());
    EXPECT_EQ(garmin.GetLevel(), 2u); // the view state carried over the reload

    // The routing question is answered with the Garmin maps.
    CUpdateHint routable;
    doc->BroadcastUpdate(nullptr, kUpdateAskRoutableMap, &routable);
    EXPECT_TRUE(routable.GetFlag());
    EXPECT_EQ(reinterpret_cast<IMapServer*>(routable.GetValue()), &garmin);

    ApplySetting(L"GarminMapPath", L"");
    EXPECT_FALSE(garmin.GetMap().HasMaps());
    EXPECT_TRUE(garmin.GetMapFile().empty());
    (*view->GetCommandTarget().FindCommand(CRouteMapView::kCmdWorldMap))(CRouteMapView::kCmdWorldMap);
    EXPECT_EQ(view->GetServer(), &view->GetWorldServer());
}

} // namespace
