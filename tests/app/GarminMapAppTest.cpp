// The Garmin maps in the program as a user meets them: with a map configured, the "Garmin
// Map" command shows it drawn in the map view, with the built-in styles or a TYP file.
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "core/services/AppConstants.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/TypFixture.h"
#include "garmin/ui/CDlgGarminSearch.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/StatusPanes.h"
#include "shell/CMainFrame.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/panes/CDlgGeoSearch.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class Layer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
};

class GarminMapApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetKeyStateTracker().Reset();
        previous = SetWindowLayer(layer);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        SetWindowLayer(previous);
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
    }
    // Starts the program with the town map configured, on the map's centre at 1:10,000.
    void Start(const fs::path& img, const fs::path* typ)
    {
        {
            IniFile file(ini);
            file.SetValue(L"Settings", L"EulaConfirmed", L"1");
            file.SetValue(L"Settings", L"GarminMapPath", WidePath(img));
            if (typ) {
                file.SetValue(L"Settings", L"GarminTypMode", L"2");
                file.SetValue(L"Settings", L"GarminTypPath", WidePath(*typ));
            }
        }
        app = std::make_unique<CApp>();
        ASSERT_TRUE(app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())}));
        frame = app->GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        frame->resize(900, 700);
        widget = frame->GetView();
        view = frame->GetMapView();
        QApplication::processEvents();
        frame->SendCommand(CRouteMapView::kCmdGarminMaps);
        ASSERT_EQ(view->GetServer(), &view->GetGarminServer());
        ASSERT_TRUE(view->GetServer()->SetCenter(8.515, 47.51));
        ASSERT_TRUE(view->GetServer()->SetScale(10000, 1));
        widget->update();
        // The view paints again while the render thread finishes.
        for (int i = 0; i < 100 && view->GetGarminServer().GetRendering().GetRenderCount() == 0; ++i)
            QTest::qWait(20);
        QTest::qWait(600);
        widget->repaint();
    }
    // Pixels that are neither white nor the grey of outlines and graticule.
    int Coloured()
    {
        const QImage image = widget->GetImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            }
        return coloured;
    }
    void Shot(const char* name)
    {
        frame->grab().save(QString::fromStdString((lvtest::BinaryDir() / "tests" / name).string()));
    }

    lvtest::TempDir dir;
    fs::path ini = dir / "t.ini";
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    std::shared_ptr<IWindowLayer> previous;
    std::unique_ptr<CApp> app;
    CMainFrame* frame = nullptr;
    MapViewWidget* widget = nullptr;
    CRouteMapView* view = nullptr;
};

TEST_F(GarminMapApp, ConfiguredMapIsDrawnInTheView)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    Start(fixture.img, nullptr);
    EXPECT_TRUE(view->GetGarminServer().GetMap().HasMaps());
    frame->UpdatePanes();
    EXPECT_EQ(
        frame->GetPanes().GetPaneText(CRouteMapView::kPaneMapName).rfind(L"Garmin Maps (Mercator,D75,", 0),
        0u);
    EXPECT_GT(view->GetGarminServer().GetRendering().GetLastCounts().polylines, 0u);
    EXPECT_GT(Coloured(), 500);
    Shot("app-garmin-map.png");
}

TEST_F(GarminMapApp, TypFileStylesTheMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    const lvtest::TypFixture typ = lvtest::GetTypFixture(11);
    ASSERT_TRUE(typ.error.empty()) << typ.error;
    Start(fixture.img, &typ.typ);
    EXPECT_GT(view->GetGarminServer().GetRendering().GetLastCounts().polylines, 0u);
    Shot("app-garmin-map-typ.png");
}

// The Garmin page of the place-search pane finds objects of the map shown, around the map
// view's centre, and Show puts the map cursor on the hit.
TEST_F(GarminMapApp, SearchPaneFindsAndShowsOnTheMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    Start(fixture.img, nullptr);
    CGeoSearchCtrlBar* bar = frame->GetGeoSearchBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    bar->GetSheet()->setCurrentWidget(bar->GetGarminPage());
    CDlgGarminSearch* page = bar->GetGarminPage()->GetPage();
    page->Category()->setCurrentIndex(1);
    page->FindText()->clear();
    page->Reference()->clear();
    QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
    ASSERT_GE(page->Model().rowCount(), 5);
    EXPECT_EQ(page->Model().HitAt(0).label, L"Zum Hirschen");

    page->Hits()->selectRow(3);
    QTest::mouseClick(page->ShowButton(), Qt::LeftButton);
    double lon = 0, lat = 0;
    bool shown = false, visible = false;
    view->GetMarker(&lon, &lat, &shown, &visible);
    EXPECT_EQ(lat, page->Model().HitAt(3).latitude);
    EXPECT_EQ(lon, page->Model().HitAt(3).longitude);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visible);
    widget->repaint();
    Shot("app-garmin-search.png");
}

TEST_F(GarminMapApp, WithoutMapsTheViewSaysSo)
{
    {
        IniFile file(ini);
        file.SetValue(L"Settings", L"EulaConfirmed", L"1");
    }
    app = std::make_unique<CApp>();
    ASSERT_TRUE(app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())}));
    frame = app->GetMainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    view = frame->GetMapView();
    frame->SendCommand(CRouteMapView::kCmdGarminMaps);
    EXPECT_EQ(view->GetServer(), &view->GetGarminServer());
    frame->GetView()->repaint();
    // The grey message in the middle of the view.
    const QImage image = frame->GetView()->GetImage();
    int grey = 0;
    for (int y = image.height() / 2 - 20; y < image.height() / 2 + 20; ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += image.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
    EXPECT_GT(grey, 20);
    Shot("app-garmin-no-map.png");
}

} // namespace
