// The Garmin maps in the program as a user meets them: with a map configured, the "Garmin
// Map" command shows it drawn in the map view, with the built-in styles or a TYP file.
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QTextBrowser>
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
#include "core/CAppDoc.h"
#include "core/ui/CDlgInput.h"
#include "resources/CommandIds.h"
#include "shell/help/CDlgHelp.h"
#include "shell/help/CHelpSystem.h"
#include "views/dialogs/CDlgInfo.h"
#include "platform/qt/ModalHelper.h"
#include "shell/mainframe/CMainFrame.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/panes/CDlgGeoSearch.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the real window layer, so no box, file dialog or pop-up menu waits for a user
// during a test. The tests set popupAnswers before a click and read popupAt afterwards.
class Layer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    // The context menu answers as scripted.
    unsigned TrackPopupMenu(const CMenu&, POINT screen, HWND) override
    {
        // The point is recorded before the queue is looked at, so a menu without a scripted answer
        // still counts in popupAt. It then returns 0, no command chosen.
        popupAt.push_back(screen);
        if (popupAnswers.empty())
            return 0;
        const unsigned answer = popupAnswers.front();
        // Each answer serves one menu: with two queued, the first menu takes the first and the
        // next menu the second.
        popupAnswers.erase(popupAnswers.begin());
        return answer;
    }
    std::vector<unsigned> popupAnswers;
    std::vector<POINT> popupAt;
};

// A test calls Start with its own map files; the fixture then holds the running program, and
// TearDown takes it down again. State outside the fixture, such as the window layer, is set in
// SetUp and put back in TearDown, so tests do not affect each other.
class GarminMapApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetKeyStateTracker().Reset();
        // Installed before any CApp exists, so questions asked during startup already reach the
        // scripted layer. The old layer is kept for TearDown.
        previous = SetWindowLayer(layer);
    }
    void TearDown() override
    {
        // The app is null when a test ends before creating it.
        if (app)
            app->ExitInstance();
        // The program is destroyed while the scripted layer is still in place; restoring the old
        // layer first would let a box raised during destruction reach it.
        app.reset();
        SetWindowLayer(previous);
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
    }
    // Starts the program with the town map configured, on the map's centre at 1:10,000.
    void Start(const fs::path& img, const fs::path* typ)
    {
        {
            // The inner block ends this object's life before CApp opens the same path.
            IniFile file(ini);
            file.SetValue(L"Settings", L"EulaConfirmed", L"1");
            file.SetValue(L"Settings", L"GarminMapPath", WidePath(img));
            // With a null typ neither key is written, and the program uses its own defaults for
            // both.
            if (typ) {
                file.SetValue(L"Settings", L"GarminTypMode", L"2");
                file.SetValue(L"Settings", L"GarminTypPath", WidePath(*typ));
            }
        }
        app = std::make_unique<CApp>();
        ASSERT_TRUE(app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())}));
        frame = app->GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // A fixed size gives the pixel counts and the click offsets in the tests the same room on
        // every run.
        frame->resize(900, 700);
        widget = frame->GetView();
        view = frame->GetMapView();
        QApplication::processEvents();
        frame->SendCommand(kCmdGarminMap);
        // The centre and scale below go to the active server, so the command must have switched to
        // the Garmin one first.
        ASSERT_EQ(view->GetServer(), &view->GetGarminServer());
        // Longitude comes first, then latitude. MapCommandsActWhereTheUserPoints relies on this
        // exact centre to find its road.
        ASSERT_TRUE(view->GetServer()->SetCenter(8.515, 47.51));
        ASSERT_TRUE(view->GetServer()->SetScale(10000, 1));
        widget->update();
        // The view paints again while the render thread finishes.
        for (int i = 0; i < 100 && view->GetGarminServer().GetRendering().GetRenderCount() == 0; ++i)
            QTest::qWait(20);
        // The first counted render need not be the last, so later ones get time too. The repaint
        // then draws at once, and GetImage afterwards holds the current picture.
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
                // The comparison adds 1 for a pixel whose channels differ and 0 otherwise:
                // (191,191,191) adds nothing, (200,191,191) adds one. Black counts as grey here.
                coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            }
        return coloured;
    }
    void Shot(const char* name)
    {
        frame->grab().save(QString::fromStdString((lvtest::BinaryDir() / "tests" / name).string()));
    }

    lvtest::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path ini = dir / "t.ini";
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    std::shared_ptr<IWindowLayer> previous;
    std::unique_ptr<CApp> app;
    // This pointer and the two below are borrowed from the app: null until the program is started,
    // and not to be used after app.reset().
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
    // rfind with position 0 tests only the beginning of the text, so whatever follows the last
    // comma may vary.
    EXPECT_EQ(frame->GetPanes().GetPaneText(kPaneMapName).rfind(L"Garmin Maps (Mercator,D75,", 0), 0u);
    EXPECT_GT(view->GetGarminServer().GetRendering().GetLastCounts().polylines, 0u);
    // The polyline count above comes from the renderer; this checks that colour also reached the
    // widget's image.
    EXPECT_GT(Coloured(), 500);
    Shot("app-garmin-map.png");
}

TEST_F(GarminMapApp, TypFileStylesTheMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    const lvtest::TypFixture typ = lvtest::GetTypFixture(11);
    ASSERT_TRUE(typ.error.empty()) << typ.error;
    // The TYP path is only read inside Start, which writes it to the ini file, so a pointer to the
    // local is enough.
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
    // The clicks below go to buttons on this page, so it must be the sheet's current one.
    bar->GetSheet()->setCurrentWidget(bar->GetGarminPage());
    CDlgGarminSearch* page = bar->GetGarminPage()->GetPage();
    page->Category()->setCurrentIndex(1);
    page->FindText()->clear();
    page->Reference()->clear();
    QTest::mouseClick(page->SearchButton(), Qt::LeftButton);
    // Rows 0 and 3 are read below, so the test stops here if there are too few hits.
    ASSERT_GE(page->Model().rowCount(), 5);
    EXPECT_EQ(page->Model().HitAt(0).label, L"Zum Hirschen");

    // A row other than the first, so that Show has to follow the selection.
    page->Hits()->selectRow(3);
    QTest::mouseClick(page->ShowButton(), Qt::LeftButton);
    double lon = 0, lat = 0;
    bool shown = false, visible = false;
    view->GetMarker(&lon, &lat, &shown, &visible);
    // Compared exactly: the marker must carry the hit's own coordinates, not ones converted back
    // from a pixel.
    EXPECT_EQ(lat, page->Model().HitAt(3).latitude);
    EXPECT_EQ(lon, page->Model().HitAt(3).longitude);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(visible);
    widget->repaint();
    Shot("app-garmin-search.png");
}

// The commands that need the Garmin map: the key, the item under the cursor, the level lock
// in the status pane, and Set Home and Toggle Bookmark at the right-clicked point.
TEST_F(GarminMapApp, MapCommandsActWhereTheUserPoints)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    Start(fixture.img, nullptr);
    GarminMapServer& garmin = view->GetGarminServer();
    // Hauptstrasse runs along 47.51 N through the view's centre.
    CPoint road;
    ASSERT_TRUE(garmin.GeoToClientPt(8.515, 47.51, &road, 0));
    // The pointer has to rest on the road before the item command runs, since that command
    // describes what lies under it.
    QTest::mouseMove(widget, QPoint(road.x, road.y));
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdMapKey));
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdMapItemInfo));

    frame->SendCommand(kCmdMapKey);
    QApplication::processEvents();
    CDlgHelp* help = app->GetHelpSystem()->GetDialog();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_NE(help->GetPageHtml().find("<table"), std::string::npos);
    EXPECT_NE(help->GetBrowser()->toPlainText().indexOf("Residential street"), -1)
        << help->GetBrowser()->toPlainText().left(400).toStdString();
    if (const char* shots = std::getenv("LV_SHOTS"))
        help->grab().save(QString::fromUtf8(shots) + "/app-garmin-map-key.png");
    // SendCommand returned with the help window still open, so it is closed here before the next
    // steps.
    help->close();

    std::string info;
    // Registered before the command, because SendCommand does not return until the modal box is
    // closed. The handler runs meanwhile and fills info.
    lvtest::WhenModal<QDialog>([&](QDialog* dialog) {
        auto* box = dynamic_cast<CDlgInfo*>(dialog);
        ASSERT_NE(box, nullptr);
        info = box->GetText()->toPlainText().toStdString();
        if (const char* shots = std::getenv("LV_SHOTS"))
            box->grab().save(QString::fromUtf8(shots) + "/app-garmin-item-info.png");
        box->reject();
    });
    frame->SendCommand(kCmdMapItemInfo);
    EXPECT_NE(info.find("Hauptstrasse"), std::string::npos) << info;
    EXPECT_NE(info.find("Type Name:"), std::string::npos) << info;

    frame->UpdatePanes();
    EXPECT_EQ(frame->GetPanes().GetPaneText(kPaneLock), L"");
    // The same command locks and unlocks, so it is sent twice and the map is unlocked again for
    // the clicks below.
    frame->SendCommand(kCmdLockMap);
    frame->UpdatePanes();
    EXPECT_EQ(frame->GetPanes().GetPaneText(kPaneLock), L" MAP LOCKED");
    frame->SendCommand(kCmdLockMap);
    frame->UpdatePanes();
    EXPECT_EQ(frame->GetPanes().GetPaneText(kPaneLock), L"");

    // A right click away from the centre, then Set Home: the box proposes that point.
    const QPoint p(road.x + 90, road.y - 60);
    double lon = 0, lat = 0, lon1 = 0, lat1 = 0;
    // One pixel right and down from the click, for example (401,301) for (400,300). The
    // differences in longitude and latitude are then one pixel's size in degrees, the tolerance
    // used below. Latitude falls as y grows, hence std::abs.
    const CPoint at(p.x(), p.y()), next(p.x() + 1, p.y() + 1);
    ASSERT_TRUE(garmin.ClientToGeoPt(&at, &lon, &lat, 0));
    ASSERT_TRUE(garmin.ClientToGeoPt(&next, &lon1, &lat1, 0));
    const auto rightClick = [&] { QTest::mouseClick(widget, Qt::RightButton, {}, p); };
    std::string proposed;
    layer->popupAnswers = {kCmdSetHome};
    lvtest::WhenModal<QDialog>([&](QDialog* dialog) {
        auto* box = dynamic_cast<CDlgInput*>(dialog);
        ASSERT_NE(box, nullptr);
        proposed = box->GetEdit()->text().toStdString();
        // Accepted unedited, so the stored home is the point the box proposed.
        box->accept();
    });
    rightClick();
    EXPECT_FALSE(proposed.empty());
    const Settings& settings = app->GetDocument()->GetSettings();
    EXPECT_NEAR(settings.m_HomeLon, lon, std::abs(lon1 - lon)) << proposed;
    EXPECT_NEAR(settings.m_HomeLat, lat, std::abs(lat1 - lat)) << proposed;

    layer->popupAnswers = {kCmdToggleBookmark};
    rightClick();
    // Stops the test if the list is empty, since front() below needs an element.
    ASSERT_EQ(view->GetBookmarks().size(), 1u);
    EXPECT_NEAR(view->GetBookmarks().front().state.m_lon, lon, std::abs(lon1 - lon));
    EXPECT_NEAR(view->GetBookmarks().front().state.m_lat, lat, std::abs(lat1 - lat));
    // Two right clicks, two menus: the commands sent straight to the frame opened none.
    EXPECT_EQ(layer->popupAt.size(), 2u);
}

// Starts the program by hand because Start would write a map path. The widget member stays null
// here, so the view is fetched from the frame.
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
    frame->SendCommand(kCmdGarminMap);
    EXPECT_EQ(view->GetServer(), &view->GetGarminServer());
    frame->GetView()->repaint();
    // The grey message in the middle of the view.
    const QImage image = frame->GetView()->GetImage();
    // Looks at a band 40 rows high across the full width: rows 280 to 319 for a height of 600.
    // Only the exact grey counts, so blended edges of letters are left out.
    int grey = 0;
    for (int y = image.height() / 2 - 20; y < image.height() / 2 + 20; ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += image.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
    EXPECT_GT(grey, 20);
    Shot("app-garmin-no-map.png");
}

} // namespace
