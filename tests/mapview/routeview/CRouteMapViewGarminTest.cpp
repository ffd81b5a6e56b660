// The map view's Garmin maps: the settings load and close them, a reload of the current
// map reloads them, the commands switch to them, and the routing question is answered.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "garmin/img/MkgmapFixture.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "platform/NativePath.h"
#include "platform/gui/CmdUI.h"
#include "platform/gui/HelpContext.h"
#include "model/text/TextEncoding.h"
#include "core/services/DocDialogs.h"
#include "resources/CommandIds.h"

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
    EXPECT_FALSE(IsRadio(kCmdGarminMap));
    (*view->GetCommandTarget().FindCommand(kCmdGarminMap))(kCmdGarminMap);
    EXPECT_EQ(view->GetServer(), &garmin);
    EXPECT_TRUE(IsRadio(kCmdGarminMap));
    EXPECT_FALSE(IsRadio(kCmdWorldMap));
    ASSERT_TRUE(garmin.SetLevel(2));
    doc->BroadcastUpdate(nullptr, UpdateCode::MapReload, nullptr);
    EXPECT_TRUE(garmin.GetMap().HasMaps());
    EXPECT_EQ(garmin.GetLevel(), 2u); // the view state carried over the reload

    // The routing question is answered with the Garmin maps.
    CUpdateHint routable;
    doc->BroadcastUpdate(nullptr, UpdateCode::AskRoutableMap, &routable);
    EXPECT_TRUE(routable.GetFlag());
    EXPECT_EQ(reinterpret_cast<IMapServer*>(routable.GetValue()), &garmin);

    ApplySetting(L"GarminMapPath", L"");
    EXPECT_FALSE(garmin.GetMap().HasMaps());
    EXPECT_TRUE(garmin.GetMapFile().empty());
    (*view->GetCommandTarget().FindCommand(kCmdWorldMap))(kCmdWorldMap);
    EXPECT_EQ(view->GetServer(), &view->GetWorldServer());
}

// Map Key and Map Item Info on a loaded Garmin map, and the lock pane following the level lock.
TEST_F(RouteViewGarminTest, MapKeyItemInfoAndLock)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    GarminMapServer& garmin = view->GetGarminServer();
    const auto state = [&](unsigned id) {
        CCmdUI ui(id);
        (*view->GetCommandTarget().FindUpdate(id))(ui);
        return ui.GetEnabled().value_or(false);
    };
    const auto run = [&](unsigned id) { (*view->GetCommandTarget().FindCommand(id))(id); };
    std::vector<std::wstring> topics;
    SetNamedHelpTopicHandler([&](const std::wstring& topic) { topics.push_back(topic); });
    EXPECT_FALSE(state(kCmdMapKey)); // the world map
    ApplySetting(L"GarminMapPath", WidePath(fixture.img).c_str());
    run(kCmdGarminMap);
    ASSERT_EQ(view->GetServer(), &garmin);
    EXPECT_TRUE(state(kCmdMapKey));
    run(kCmdMapKey);
    EXPECT_EQ(topics, std::vector<std::wstring>{L"HELP_GARMIN_MAP_KEY"});
    SetNamedHelpTopicHandler({});

    // Hauptstrasse runs along 47.51 N from 8.502 to 8.528 E.
    ASSERT_TRUE(garmin.SetLevel(0));
    ASSERT_TRUE(garmin.SetCenter(8.5115, 47.51));
    CPoint road;
    ASSERT_TRUE(garmin.GeoToClientPt(8.5115, 47.51, &road, 0));
    window.cursorPos = CPoint(-5, -5);
    EXPECT_FALSE(state(kCmdMapItemInfo)); // the cursor is off the view
    window.cursorPos = road;
    EXPECT_TRUE(state(kCmdMapItemInfo));
    run(kCmdMapItemInfo);
    ASSERT_EQ(fakes.dialogs.infos.size(), 1u);
    const InfoRequest& info = fakes.dialogs.infos[0];
    EXPECT_EQ(info.caption, L"Garmin Map Item Info");
    EXPECT_EQ(info.section, L"Appearance\\DlgGarminItemInfo");
    EXPECT_EQ(info.text.rfind(L"Position[lat,lon]:", 0), 0u) << WideToUtf8(info.text);
    EXPECT_NE(info.text.find(L"Map level:0\n\n"), std::wstring::npos) << WideToUtf8(info.text);
    EXPECT_NE(info.text.find(L"Hauptstrasse"), std::wstring::npos) << WideToUtf8(info.text);

    // The lock pane shows while the level is locked.
    EXPECT_FALSE(state(kPaneLock));
    run(kCmdLockMap);
    EXPECT_TRUE(garmin.IsLevelLocked());
    EXPECT_TRUE(state(kPaneLock));
    run(kCmdLockMap);
    EXPECT_FALSE(state(kPaneLock));
}

} // namespace
