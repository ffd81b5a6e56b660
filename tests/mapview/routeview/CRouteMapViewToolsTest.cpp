#include <cmath>
#include <cwchar>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/services/UpdateCode.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/geo/FormatLatLon.h"
#include "model/text/NumberTexts.h"
#include "raster/download/IMapDownload.h"
#include "resources/CommandIds.h"

using routeviewtest::RouteViewTest;
using testing::ElementsAre;

namespace {

class FakeDownload : public IMapDownload {
public:
    Result Run(const MapArea& area, const Settings&, IMapUpdate&) override
    {
        areas.push_back(area);
        Result result;
        if (!results.empty()) {
            result = results.front();
            results.erase(results.begin());
        }
        return result;
    }
    std::vector<MapArea> areas;
    std::vector<Result> results;
};

class ToolsTest : public RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        doc->OnNewDocument();
        view->SetMapDownload(&download);
    }
    void Box(int tool, CPoint from, CPoint to)
    {
        view->SetModeTool(tool);
        window.cursorPos = from;
        view->OnLButtonDown(MK_LBUTTON, from);
        window.cursorPos = to;
        view->OnMouseMove(MK_LBUTTON, to);
        view->OnLButtonUp(0, to);
    }
    std::wstring Coordinates(CPoint p)
    {
        double lon = 0, lat = 0;
        EXPECT_TRUE(view->GetServer()->ClientToGeoPt(&p, &lon, &lat, 0));
        const Settings& s = doc->GetSettings();
        return FormatLatLon(lat, lon, false, s.m_UnitsLatFormat, s.m_UnitsLonFormat);
    }
    // The command ids of a menu, -1 for pop-ups and 0 for separators.
    static std::vector<int> Ids(const CMenu& menu)
    {
        std::vector<int> ids;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            ids.push_back(menu.GetMenuItemID(i));
        return ids;
    }

    FakeDownload download;
};

TEST_F(ToolsTest, CoordinatesBoxIsTheSameBothWays)
{
    ASSERT_TRUE(view->GetServer()->SetScale(1000000, 1.0));
    const CPoint nw(200, 150), se(600, 450);
    Box(CRouteMapView::kBoxCoordinates, se, nw);
    const std::wstring backwards = layer->ClipboardText();
    Box(CRouteMapView::kBoxCoordinates, nw, se);
    EXPECT_EQ(layer->ClipboardText(), backwards);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeSelect);
    // "BOX: north,west, south,east" in the C locale's numbers, whatever the user's.
    ASSERT_EQ(backwards.rfind(L"BOX: ", 0), 0u);
    std::vector<double> values;
    std::wstringstream fields(backwards.substr(5));
    for (std::wstring field; std::getline(fields, field, L',');) {
        double value = 0;
        ASSERT_TRUE(ParseDouble(field, value)) << std::string(field.begin(), field.end());
        values.push_back(value);
    }
    ASSERT_EQ(values.size(), 4u);
    const double north = values[0], west = values[1], south = values[2], east = values[3];
    EXPECT_GT(north, south);
    EXPECT_GT(east, west);
}

TEST_F(ToolsTest, ScaleAndZoomPane)
{
    struct Case {
        int scale;
        double zoom;
        const wchar_t* text;
    };
    for (const Case c : {Case{50000, 1.0, L"1:50 000 (100%)"}, Case{50000, 2.0, L"1:50 000 (50%)"},
                         Case{2500, 0.5, L"1:2 500 (200%)"}, Case{10000000, 4.0, L"1:10 000 000 (25%)"}}) {
        ASSERT_TRUE(view->GetServer()->SetScale(c.scale, c.zoom));
        CCmdUI ui(kPaneScale);
        const CommandTarget::UpdateHandler* handler = view->GetCommandTarget().FindUpdate(ui.GetID());
        ASSERT_NE(handler, nullptr);
        (*handler)(ui);
        EXPECT_EQ(ui.GetText(), std::optional<std::wstring>(c.text));
    }
}

TEST_F(ToolsTest, PanesShowNamePositionObjectAndLock)
{
    EXPECT_EQ(view->GetPaneText(kPaneMapName), L"World (Mollweide)");
    // The position pane keeps the latitude first whatever the settings swap.
    ApplySetting(L"UnitsSwapLatLon", L"1");
    window.cursorPos = CPoint(420, 280);
    // With the elevation of the document's local sources (the fakes answer 0).
    EXPECT_EQ(view->GetPaneText(kPanePosition), Coordinates(CPoint(420, 280)) + L", 0 m");
    window.cursorPos = CPoint(-5, 280);
    EXPECT_EQ(view->GetPaneText(kPanePosition), L"---");
    // The object: one selected item's label, or the drawing tool's text.
    routeviewtest::FillProject(doc->GetProject(), 0, 2, 0);
    view->SyncItems();
    EXPECT_EQ(view->GetPaneText(kPaneObject), L"");
    view->ToggleSelection(view->GetItems().front());
    EXPECT_EQ(view->GetPaneText(kPaneObject), L"fake");
    view->ToggleSelection(view->GetItems().back());
    EXPECT_EQ(view->GetPaneText(kPaneObject), L"");
    view->SetStencil(new lvtest::FakeStencil(&log));
    view->OnLButtonDown(MK_LBUTTON, CPoint(300, 300));
    view->OnLButtonUp(0, CPoint(300, 300));
    EXPECT_EQ(view->GetPaneText(kPaneObject), L"0 m (1)");
    CCmdUI lock(kPaneLock);
    (*view->GetCommandTarget().FindUpdate(lock.GetID()))(lock);
    EXPECT_EQ(lock.GetEnabled(), std::optional<bool>(false));
    // The profile icon's width is taken once.
    EXPECT_EQ(view->TakeProfilePaneWidth(), 16);
    EXPECT_EQ(view->TakeProfilePaneWidth(), 0);
    EXPECT_EQ(view->GetProfileIconIndex(), doc->GetSettings().m_RoutingProfileType);
}

TEST_F(ToolsTest, ContextMenuFromTheMouseAndFromTheKeyboard)
{
    const CPoint onMap(400, 300), offMap(400, 20);
    view->OnContextMenu(window.ClientToScreen(onMap));
    view->OnContextMenu(window.ClientToScreen(offMap));
    view->OnContextMenu(CPoint(-1, -1));
    ASSERT_EQ(layer->menus.size(), 3u);
    const std::vector<int> mouse = Ids(*layer->menus[0]);
    // Edit and Project pop-ups and a separator first, the Map menu after them.
    ASSERT_GE(mouse.size(), 6u);
    EXPECT_THAT(std::vector<int>(mouse.begin(), mouse.begin() + 3), ElementsAre(-1, -1, 0));
    EXPECT_EQ(layer->menus[0]->GetMenuString(0), L"&Edit");
    EXPECT_EQ(layer->menus[0]->GetMenuString(1), L"&Project");
    EXPECT_THAT(std::vector<int>(mouse.end() - 2, mouse.end()), ElementsAre(0, 32903));
    EXPECT_EQ(layer->menus[0]->GetMenuString(static_cast<int>(mouse.size()) - 1), L"Copy Coordinates");
    // Off the map, and from the keyboard: no additions.
    const std::vector<int> off = Ids(*layer->menus[1]);
    const std::vector<int> keys = Ids(*layer->menus[2]);
    EXPECT_EQ(off.size(), mouse.size() - 2);
    EXPECT_EQ(keys, off);
    EXPECT_EQ(layer->points[2].x, window.screenOffset.x);
    EXPECT_EQ(layer->points[2].y, window.screenOffset.y);

    // The copy of the clicked point; from the keyboard the view centre.
    layer->answers = {kCmdCopyCoordinates, kCmdCopyCoordinates};
    view->OnContextMenu(window.ClientToScreen(CPoint(420, 310)));
    EXPECT_EQ(layer->ClipboardText(), Coordinates(CPoint(420, 310)));
    view->OnContextMenu(CPoint(-1, -1));
    EXPECT_EQ(layer->ClipboardText(), Coordinates(CPoint(400, 300)));
    // Set Home and Toggle Bookmark act at the clicked point (the box is cancelled).
    const CPoint clicked(430, 270);
    layer->answers = {kCmdSetHome};
    view->OnContextMenu(window.ClientToScreen(clicked));
    ASSERT_EQ(fakes.dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(fakes.dialogs.inputRequests[0].initial, Coordinates(clicked));
    layer->answers = {kCmdToggleBookmark};
    view->OnContextMenu(window.ClientToScreen(clicked));
    ASSERT_EQ(view->GetBookmarks().size(), 1u);
    double lon = 0, lat = 0;
    ASSERT_TRUE(view->GetServer()->ClientToGeoPt(&clicked, &lon, &lat, 0));
    EXPECT_NEAR(view->GetBookmarks().front().state.m_lon, lon, 1e-9);
    EXPECT_NEAR(view->GetBookmarks().front().state.m_lat, lat, 1e-9);
    EXPECT_TRUE(fakes.frame.commands.empty());
    // Any other command goes to the main window.
    layer->answers = {57601};
    view->OnContextMenu(CPoint(-1, -1));
    EXPECT_THAT(fakes.frame.commands, ElementsAre(57601u));
}

TEST_F(ToolsTest, CopyCommandsTakeTheCursorOrTheCentre)
{
    const CommandTarget& commands = view->GetCommandTarget();
    window.cursorPos = CPoint(380, 290);
    (*commands.FindCommand(kCmdCopyCursorCoordinates))(kCmdCopyCursorCoordinates);
    EXPECT_EQ(layer->ClipboardText(), Coordinates(CPoint(380, 290)));
    window.cursorPos = CPoint(900, 290);
    (*commands.FindCommand(kCmdCopyCursorCoordinates))(kCmdCopyCursorCoordinates);
    EXPECT_EQ(layer->ClipboardText(), Coordinates(CPoint(400, 300)));
    // A point off the map copies the centre.
    layer->clipboard.Empty();
    const CPoint off(400, 10);
    EXPECT_TRUE(view->CopyPositionText(&off));
    EXPECT_EQ(layer->ClipboardText(), Coordinates(CPoint(400, 300)));
    (*commands.FindCommand(kCmdCopyCoordinatesBox))(0);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeTool);
    EXPECT_EQ(view->GetToolId(), CRouteMapView::kBoxCoordinates);
    (*commands.FindCommand(kCmdCopyMapSnapshot))(0);
    EXPECT_EQ(view->GetToolId(), CRouteMapView::kBoxSnapshot);
}

TEST_F(ToolsTest, DownloadAreaFromTheViewOrABox)
{
    ASSERT_TRUE(view->GetServer()->SetScale(100000, 1.0));
    ASSERT_TRUE(view->GetServer()->SetCenter(11.5, 47.25));
    // The dialog asks for a box: the view goes to the download tool.
    download.results = {{IMapDownload::kDrawArea, L""}};
    view->DownloadMap(nullptr);
    ASSERT_EQ(download.areas.size(), 1u);
    EXPECT_NEAR(download.areas[0].lat, 47.25, 1e-9);
    EXPECT_NEAR(download.areas[0].lon, 11.5, 1e-9);
    EXPECT_EQ(download.areas[0].width, 800);
    EXPECT_EQ(download.areas[0].height, 600);
    EXPECT_EQ(download.areas[0].zoom, ScaleToZoom(100000));
    EXPECT_EQ(view->GetToolId(), CRouteMapView::kBoxDownload);

    // A box of a quarter of the view's width: the area keeps the view's pixel size.
    Box(CRouteMapView::kBoxDownload, CPoint(300, 250), CPoint(500, 350));
    ASSERT_EQ(download.areas.size(), 2u);
    // (The corners go to positions and back: a pixel may move the percentage by one.)
    EXPECT_NEAR(download.areas[1].width, 800, 40);
    EXPECT_NEAR(download.areas[1].height, 400, 20);
    EXPECT_EQ(download.areas[1].zoom, ScaleToZoom(25000));
    EXPECT_NEAR(download.areas[1].lon, 11.5, 1e-3);

    // A box under 1 % of the view both ways opens the dialog for the whole view.
    Box(CRouteMapView::kBoxDownload, CPoint(400, 300), CPoint(403, 303));
    ASSERT_EQ(download.areas.size(), 3u);
    EXPECT_EQ(download.areas[2].width, 800);
    EXPECT_EQ(download.areas[2].height, 600);
    // A saved map: the calibration is offered when the setting asks for it.
    ApplySetting(L"DownloadCalibrate", L"1");
    download.results = {{0, L"/tmp/saved.mph"}};
    view->DownloadMap(nullptr);
    ASSERT_FALSE(fakes.frame.boxes.empty());
    EXPECT_EQ(fakes.frame.boxes.back().text,
              L"/tmp/saved.mph\n\nWould you like to calibrate recent saved map?");
}

} // namespace
