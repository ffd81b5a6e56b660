// The map view in the program as a user meets it: the main window opens on the world map
// with its scale bar and status panes; the mouse pans, zooms, opens the context menu and
// copies a snapshot; a modal box takes the mouse away; the view comes back after a restart.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/StatusPanes.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Boxes answered safely, a clipboard in memory, pop-up menus answered from a queue.
class Layer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    IClipboard* GetClipboard() override { return &clipboard; }
    unsigned TrackPopupMenu(const CMenu& menu, POINT, HWND) override
    {
        menus.push_back(menu.Clone());
        if (answers.empty())
            return 0;
        const unsigned answer = answers.front();
        answers.pop_front();
        return answer;
    }
    MemoryClipboard clipboard;
    std::vector<MenuPtr> menus;
    std::deque<unsigned> answers;
};

class MapViewApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetKeyStateTracker().Reset();
        previous = SetWindowLayer(layer);
        IniFile file(ini);
        file.SetValue(L"Settings", L"EulaConfirmed", L"1");
    }
    void TearDown() override
    {
        app.reset();
        SetWindowLayer(previous);
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
        GetKeyStateTracker().Reset();
    }
    void Start()
    {
        app = std::make_unique<CApp>();
        ASSERT_TRUE(app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())}));
        frame = app->GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        widget = frame->GetView();
        ASSERT_NE(widget, nullptr);
        view = frame->GetMapView();
        QApplication::processEvents();
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void Drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, button, from, button);
        Mouse(QEvent::MouseMove, Qt::NoButton, to, button);
        Mouse(QEvent::MouseButtonRelease, button, to, Qt::NoButton);
    }
    std::pair<double, double> Centre()
    {
        double lon = 0, lat = 0;
        view->GetServer()->GetCenter(&lon, &lat);
        return {lon, lat};
    }
    std::wstring Pane(unsigned id)
    {
        frame->UpdatePanes();
        return frame->GetPanes().GetPaneText(id);
    }
    void Shot(const char* name)
    {
        const std::string path = (lvtest::BinaryDir() / "tests" / name).string();
        frame->grab().save(QString::fromStdString(path));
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

TEST_F(MapViewApp, OpensOnTheWorldMapWithScaleBarAndPanes)
{
    Start();
    EXPECT_TRUE(frame->centralWidget()->isAncestorOf(widget)) << "the map view in the frame's splitter";
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetServer()->GetKind(), kWorldMapServerKind);
    EXPECT_EQ(view->GetExtraPainter(), &view->GetScaleBar());
    EXPECT_EQ(Pane(kPaneMapName), L"World (Mollweide)");
    EXPECT_EQ(Pane(kPaneScale).rfind(L"1:", 0), 0u);
    EXPECT_NE(frame->GetPanes().Pane(kPaneProfile)->pixmap().isNull(), true);
    widget->repaint();
    Shot("app-map-view.png");
    // The map is drawn: grey outlines, and the scale bar's black.
    const QImage image = widget->GetImage();
    int grey = 0, black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            grey += image.pixel(x, y) == qRgb(0xBF, 0xBF, 0xBF);
            black += image.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    EXPECT_GT(grey, 500);
    EXPECT_GT(black, 50);
    app->ExitInstance();
}

TEST_F(MapViewApp, MouseDragWheelMenuAndCaptureLoss)
{
    Start();
    const QPoint middle(widget->width() / 2, widget->height() / 2);
    // The middle button pans.
    const auto before = Centre();
    Drag(Qt::MiddleButton, middle, middle + QPoint(-60, 0));
    EXPECT_GT(Centre().first, before.first);
    // The wheel zooms in.
    const double zoom = view->GetServer()->GetZoom();
    QWheelEvent wheel(QPointF(middle), widget->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    EXPECT_LT(view->GetServer()->GetZoom(), zoom);
    // A short right click opens the context menu; "Copy Coordinates" copies the point.
    layer->answers = {kCmdCopyCoordinates};
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, middle, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, middle, Qt::NoButton);
    ASSERT_EQ(layer->menus.size(), 1u);
    std::wstring text;
    ASSERT_TRUE(layer->clipboard.GetUnicodeText(text));
    std::wstring expected;
    ASSERT_TRUE(view->FormatPositionText(expected, CPoint(middle.x(), middle.y()), true, false));
    EXPECT_EQ(text, expected);
    // The world map has no tooltips.
    std::wstring tip;
    EXPECT_FALSE(view->GetTooltipText(CPoint(middle.x(), middle.y()), tip));
    // A modal box while the right button is held takes the mouse: no menu afterwards.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, middle, Qt::RightButton);
    ASSERT_TRUE(view->IsTracking());
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window))
                box->reject();
    });
    QMessageBox box(QMessageBox::Information, "Lomvarendo", "Busy", QMessageBox::Ok);
    box.exec();
    EXPECT_FALSE(view->IsTracking());
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, middle, Qt::NoButton);
    EXPECT_EQ(layer->menus.size(), 1u);
    app->ExitInstance();
}

TEST_F(MapViewApp, SnapshotPixelsEqualTheWindows)
{
    Start();
    widget->repaint();
    frame->SendCommand(kCmdCopyMapSnapshot);
    ASSERT_EQ(view->GetToolId(), CRouteMapView::kBoxSnapshot);
    // The box may start off the map and beyond the window: it is clipped to the view.
    Drag(Qt::LeftButton, QPoint(-30, 40), QPoint(220, 170));
    ClipboardImage image;
    ASSERT_TRUE(layer->clipboard.GetImage(image));
    ASSERT_EQ(image.width, 220);
    ASSERT_EQ(image.height, 130);
    widget->repaint();
    const QImage shown = widget->GetImage().copy(0, 40, 220, 130).convertToFormat(QImage::Format_ARGB32);
    int different = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            different += image.pixels[static_cast<size_t>(y * image.width + x)] != shown.pixel(x, y);
    EXPECT_EQ(different, 0);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeSelect);
    app->ExitInstance();
}

TEST_F(MapViewApp, CloseAndRestartRestoreTheView)
{
    Start();
    ASSERT_TRUE(view->GetServer()->SetScale(500000, 2.0));
    ASSERT_TRUE(view->GetServer()->SetCenter(8.5, 47.25));
    // Closed inside the application's loop, as in the program: the frame then ends that
    // loop, and no quit is left over for the loops of later tests.
    QTimer::singleShot(0, frame, [this] { frame->close(); });
    QCoreApplication::exec();
    app->ExitInstance();
    EXPECT_TRUE(IniFile(ini).GetValue(L"Appearance\\MapView", L"ActiveMapServer"));
    Start();
    EXPECT_EQ(view->GetServer()->GetScale(), 500000);
    EXPECT_DOUBLE_EQ(view->GetServer()->GetZoom(), 2.0);
    const auto centre = Centre();
    EXPECT_NEAR(centre.first, 8.5, 1e-6);
    EXPECT_NEAR(centre.second, 47.25, 1e-6);
    widget->repaint();
    Shot("app-map-view-restored.png");
    app->ExitInstance();
}

} // namespace

// A track seen at 1:5,000 whose next point lies hundreds of kilometres outside the view:
// the stretch inside is drawn as the same line to a nearer point outside the view. (Nearer,
// not on the edge: a wide line's outline rounds at its ends, which tilts it a little for a
// short line.)
TEST_F(MapViewApp, FarTrackPointsDrawTheSameLine)
{
    IniFile(ini).SetValue(L"Settings", L"DirectionalArrowsShow", L"0");
    Start();
    frame->SendCommand(kCmdGarminMap); // no map configured: a plain view
    IMapServer& server = *view->GetServer();
    ASSERT_TRUE(server.SetCenter(8.5, 47.5));
    ASSERT_TRUE(server.SetScale(5000, 1));
    const CPoint start(300, 260);
    // Both far ends lie on the one pixel line from the start, so the visible pixels must
    // agree: one some 400,000 pixels away, one 40,000.
    const auto along = [&](int k) { return CPoint(start.x + 3 * k, start.y - 7 * k); };
    const auto geo = [&](CPoint p) {
        double lon = 0, lat = 0;
        EXPECT_TRUE(server.ClientToGeoPt(&p, &lon, &lat, 0));
        return std::pair{lon, lat};
    };
    const auto [lon0, lat0] = geo(start);
    const auto draw = [&](int k) {
        const auto [lon1, lat1] = geo(along(k));
        const fs::path gpx = dir / ("far" + std::to_string(k) + ".gpx");
        // The C locale's decimal point, whatever the test's locale.
        const auto point = [](double lat, double lon) {
            std::ostringstream text;
            text.imbue(std::locale::classic());
            text << std::fixed << std::setprecision(12) << "<trkpt lat=\"" << lat << "\" lon=\"" << lon
                 << "\"/>";
            return text.str();
        };
        std::ofstream(gpx) << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                              "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>T</name><trkseg>"
                           << point(lat0, lon0) << point(lat1, lon1) << "</trkseg></trk></gpx>\n";
        EXPECT_TRUE(app->OpenDocumentFile(Utf8ToWide(gpx.string())));
        EXPECT_TRUE(server.SetCenter(8.5, 47.5));
        EXPECT_TRUE(server.SetScale(5000, 1));
        widget->repaint();
        return widget->GetImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage far = draw(60000);
    const QImage clipped = draw(6000);
    int coloured = 0, differ = 0;
    for (int y = 0; y < far.height(); ++y)
        for (int x = 0; x < far.width(); ++x) {
            differ += far.pixel(x, y) != clipped.pixel(x, y);
            coloured += qBlue(far.pixel(x, y)) > 200 && qRed(far.pixel(x, y)) < 80;
        }
    EXPECT_GT(coloured, 150) << "the track is drawn";
    EXPECT_EQ(differ, 0);
    if (const char* shots = std::getenv("LV_SHOTS")) {
        far.save(QString::fromUtf8(shots) + "/app-far-track.png");
        clipped.save(QString::fromUtf8(shots) + "/app-far-track-clipped.png");
    }
    app->ExitInstance();
}
