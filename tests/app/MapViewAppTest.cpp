// The map view in the program as a user meets it: the main window opens on the world map
// with its scale bar and status panes; the mouse pans, zooms, opens the context menu and
// copies a snapshot; a modal box takes the mouse away; the view comes back after a restart.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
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
#include "shell/CMainFrame.h"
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
    EXPECT_EQ(Pane(CRouteMapView::kPaneMapName), L"World (Mollweide)");
    EXPECT_EQ(Pane(CRouteMapView::kPaneScale).rfind(L"1:", 0), 0u);
    EXPECT_NE(frame->GetPanes().Pane(CRouteMapView::kPaneProfile)->pixmap().isNull(), true);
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
    layer->answers = {CRouteMapView::kCmdCopyCoordinates};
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
    frame->SendCommand(CRouteMapView::kCmdCopyMapSnapshot);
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
