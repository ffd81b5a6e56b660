// The map view in the program as a user meets it: the main window opens on the world map
// with its scale bar and status panes; the mouse pans, zooms, opens the context menu and
// copies a snapshot; a modal box takes the mouse away; the view comes back after a restart.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iomanip>
#include <list>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "core/CAppDoc.h"
#include "core/Cmd.h"
#include "core/services/AppConstants.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/StatusPanes.h"
#include "resources/CommandIds.h"
#include "shell/help/CDlgHelp.h"
#include "shell/help/CHelpSystem.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/KeyEvents.h"
#include "views/controls/CElevationCtrl.h"
#include "views/panes/CDlgElevation.h"
#include "views/CProjectView.h"
#include "views/panes/CDlgGeoSearch.h"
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

    // Keys go where a user's keys go: to the widget with the focus, here the map view.
    void FocusTheMap()
    {
        frame->activateWindow();
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, Qt::NoButton, at, Qt::NoButton); }
    void Key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        type == QEvent::KeyPress ? QTest::keyPress(QApplication::focusWidget(), key, modifiers)
                                 : QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
    }

    ApplicationFilters filters; // as the program's setup installs them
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

// Keys ticked on the Mouse Buttons page act as the buttons over the map, at the pointer.
TEST_F(MapViewApp, KeysActAsTheMouseButtons)
{
    {
        IniFile file(ini);
        for (const wchar_t* button : {L"L", L"M", L"R"})
            file.SetValue(L"Settings", std::wstring(L"MapMouse") + button + L"ButtonKeyEnabled", L"1");
    }
    Start();
    FocusTheMap();
    const QPoint middle(widget->width() / 2, widget->height() / 2);
    // M held while the pointer moves pans, as a middle drag does.
    MoveTo(middle);
    const auto centre = Centre();
    Key(QEvent::KeyPress, Qt::Key_M);
    MoveTo(middle + QPoint(-60, 0));
    Key(QEvent::KeyRelease, Qt::Key_M);
    EXPECT_GT(Centre().first, centre.first);
    EXPECT_FALSE(view->IsTracking());
    // R opens the context menu, as a short right click does.
    Key(QEvent::KeyPress, Qt::Key_R);
    EXPECT_TRUE(layer->menus.empty());
    Key(QEvent::KeyRelease, Qt::Key_R);
    EXPECT_EQ(layer->menus.size(), 1u);
    // L with the zoom tool zooms into the rectangle it draws.
    frame->SendCommand(kCmdZoomMode);
    ASSERT_EQ(view->GetMouseMode(), CMapView::kModeZoom);
    const auto denominator = [&] { return view->GetServer()->GetScale() * view->GetServer()->GetZoom(); };
    const double before = denominator();
    Key(QEvent::KeyPress, Qt::Key_L);
    MoveTo(middle + QPoint(120, 80));
    Key(QEvent::KeyRelease, Qt::Key_L);
    EXPECT_LT(denominator(), before / 2);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeZoom);
    app->ExitInstance();
}

// A key whose code asks for Ctrl acts with Ctrl down only: the key pressed while Ctrl is
// down, or Ctrl pressed while the key is down.
TEST_F(MapViewApp, AButtonKeyWithCtrlActsOnlyWithCtrl)
{
    {
        IniFile file(ini);
        file.SetValue(L"Settings", L"MapMouseMButtonKeyEnabled", L"1");
        file.SetValue(L"Settings", L"MapMouseMButtonKeyCode", std::to_wstring('M' | CMapView::kKeyNeedsCtrl));
    }
    Start();
    FocusTheMap();
    MoveTo(QPoint(widget->width() / 2, widget->height() / 2));
    Key(QEvent::KeyPress, Qt::Key_M);
    EXPECT_FALSE(view->IsTracking()) << "without Ctrl";
    Key(QEvent::KeyRelease, Qt::Key_M);
    Key(QEvent::KeyPress, Qt::Key_Control);
    Key(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeMove) << "M with Ctrl down";
    Key(QEvent::KeyRelease, Qt::Key_M, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(view->IsTracking());
    Key(QEvent::KeyPress, Qt::Key_M);
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(view->GetMouseMode(), CMapView::kModeMove) << "Ctrl with M down";
    Key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_M);
    EXPECT_FALSE(view->IsTracking());
    app->ExitInstance();
}

// L selects a waypoint and, held down as X sends a held key (release/press pairs with one
// time each, not flagged as repeats), drags it: one drag, one undo step.
TEST_F(MapViewApp, AHeldButtonKeyDragsAWaypointOnce)
{
    IniFile(ini).SetValue(L"Settings", L"MapMouseLButtonKeyEnabled", L"1");
    Start();
    const fs::path gpx = dir / "one.gpx";
    std::ofstream(gpx) << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\">"
                          "<wpt lat=\"47.25\" lon=\"8.5\"><name>Here</name></wpt></gpx>\n";
    ASSERT_TRUE(app->OpenDocumentFile(Utf8ToWide(gpx.string())));
    ASSERT_TRUE(view->GetServer()->SetScale(50000, 1.0));
    ASSERT_TRUE(view->GetServer()->SetCenter(8.5, 47.25));
    widget->repaint();
    CPoint spot;
    ASSERT_TRUE(view->GetServer()->GeoToClientPt(8.5, 47.25, &spot, 0));
    const QPoint at(spot.x, spot.y);
    FocusTheMap();
    MoveTo(at);
    Key(QEvent::KeyPress, Qt::Key_L);
    Key(QEvent::KeyRelease, Qt::Key_L);
    ASSERT_EQ(view->GetSelection().size(), 1u) << "L over the waypoint selects it";
    CAppDoc& doc = *app->GetDocument();
    std::list<Cmd*> undo;
    const int steps = doc.GetCmdProcessor().GetUndoList(undo);
    quint64 time = 50000;
    lvtest::SendKey(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, time);
    for (int i = 1; i <= 20; ++i) {
        MoveTo(at + QPoint(2 * i, i));
        time += i == 1 ? 600 : 33;
        lvtest::SendKey(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier, time);
        lvtest::SendKey(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, time);
        ASSERT_TRUE(view->IsTracking()) << "still dragging after repeat " << i;
    }
    lvtest::SendKey(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier, time + 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsTracking(); }, 2000));
    EXPECT_EQ(doc.GetCmdProcessor().GetUndoList(undo), steps + 1);
    const Waypoint& moved = *doc.GetProject().m_waypoints.m_points.GetAt(0);
    double lon = 0, lat = 0;
    const CPoint dropped(at.x() + 40, at.y() + 20);
    ASSERT_TRUE(view->GetServer()->ClientToGeoPt(&dropped, &lon, &lat, 0));
    EXPECT_NEAR(moved.m_lon, lon, 1e-3);
    EXPECT_NEAR(moved.m_lat, lat, 1e-3);
    ASSERT_TRUE(doc.GetCmdProcessor().Undo());
    EXPECT_DOUBLE_EQ(doc.GetProject().m_waypoints.m_points.GetAt(0)->m_lon, 8.5);
    EXPECT_DOUBLE_EQ(doc.GetProject().m_waypoints.m_points.GetAt(0)->m_lat, 47.25);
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

// Keys and clicks reach what the user aimed at: a text field, a pane, a dialog, the tool bar.
class UserAims : public MapViewApp {
protected:
    void Open()
    {
        Start();
        doc = app->GetDocument();
        const fs::path gpx = lvtest::SourceDir() / "tests" / "data" / "gpx" / "map_items.gpx";
        ASSERT_TRUE(doc->OnOpenDocument(gpx.wstring()));
        ASSERT_EQ(doc->GetProject().m_tracks.GetCount(), 1u);
    }
    MetaItem Track()
    {
        MetaItem tracks, track;
        tracks.SetTrackList(&doc->GetProject().m_tracks);
        track.SetChild(tracks, 0);
        return track;
    }
    MetaItem Route()
    {
        MetaItem routes, route;
        routes.SetRouteList(&doc->GetProject().m_routes);
        route.SetChild(routes, 0);
        return route;
    }
    // A plain letter bound as a user binds one in the keyboard preferences.
    void Bind(uint16_t key, unsigned command)
    {
        Settings copy = doc->GetSettings();
        ShortcutTable shortcuts;
        ASSERT_TRUE(shortcuts.Load(copy.m_ShortcutsV2));
        shortcuts.Add({static_cast<uint8_t>(FVIRTKEY | FNOINVERT), key, static_cast<uint16_t>(command)});
        ASSERT_TRUE(shortcuts.Save(copy.m_ShortcutsV2));
        doc->ApplySettings(copy);
    }
    static bool FocusWithin(QWidget* pane)
    {
        return QTest::qWaitFor(
            [pane] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == pane || pane->isAncestorOf(focus));
            },
            2000);
    }
    void Click(QWidget* target, Qt::MouseButton button, QPoint at)
    {
        QTest::mouseClick(target, button, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    CAppDoc* doc = nullptr;
};

TEST_F(UserAims, ATextFieldKeepsItsEditingKeysAndTheTreeActs)
{
    Open();
    Bind('Q', kCmdDelete);
    doc->SelectItem(Track(), nullptr);
    frame->SendCommand(kCmdViewGeoSearch);
    ASSERT_TRUE(FocusWithin(frame->GetGeoSearchBar()));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "Ctrl+F puts the focus in \"Find what\"";
    QTest::keyClicks(QApplication::focusWidget(), "abcdef");
    Key(QEvent::KeyPress, Qt::Key_Home);
    EXPECT_EQ(field->cursorPosition(), 0);
    Key(QEvent::KeyPress, Qt::Key_Delete);
    Key(QEvent::KeyPress, Qt::Key_Q);
    EXPECT_EQ(field->text(), "qbcdef");
    Key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "qbcdef");
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 1u);
    EXPECT_FALSE(doc->IsModified());
    Shot("app-keys-find-what.png");

    // The same keys with the focus in the tree act on the project.
    frame->GetProjectView()->setFocus();
    ASSERT_TRUE(FocusWithin(frame->GetProjectView()));
    doc->SelectItem(Track(), nullptr);
    Key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 0u);
    EXPECT_TRUE(doc->IsModified());
    Key(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->GetProject().m_tracks.GetCount(), 1u);
    doc->SelectItem(Track(), nullptr);
    Key(QEvent::KeyPress, Qt::Key_Q);
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 0u);
    app->ExitInstance();
}

TEST_F(UserAims, EnterInTheElevationPaneOpensNoDialog)
{
    Open();
    doc->SelectItem(Track(), nullptr);
    frame->SendCommand(kCmdToggleElevation);
    QApplication::processEvents();
    QWidget* chart = frame->GetElevationBar()->GetPane()->GetChartWindow();
    chart->setFocus();
    ASSERT_TRUE(FocusWithin(frame->GetElevationBar()));
    bool opened = false;
    QTimer closer; // a dialog that opens is counted and shut
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    closer.start();
    Key(QEvent::KeyPress, Qt::Key_Return);
    Key(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::qWait(100);
    EXPECT_FALSE(opened) << "Enter ran Properties";
    EXPECT_TRUE(FocusWithin(frame->GetElevationBar()));
    // Esc keeps its meaning: the focus goes back to the main window.
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(frame->GetElevationBar()->isAncestorOf(QApplication::focusWidget()));
    app->ExitInstance();
}

TEST_F(UserAims, F1InADialogOpensItsTopicOrTheContents)
{
    Open();
    CHelpSystem* help = app->GetHelpSystem();
    ASSERT_NE(help, nullptr);
    const auto shownTopic = [help] {
        CDlgHelp* dialog = help->GetDialog();
        return dialog && dialog->isVisible() ? dialog->GetHistory().Current() : std::wstring();
    };
    struct Case {
        const char* title;
        std::function<void()> open;
        std::wstring topic;
    };
    const Case cases[] = {
        {"Edit Route",
         [&] {
             doc->SelectItem(Route(), nullptr);
             frame->SendCommand(kCmdProperties);
         },
         L"HELP_WAYPOINTS_ROUTES_TRACKS"},
        {"Geo Calculations", [&] { frame->SendCommand(kCmdGeoCalculator); }, L"HELP__CONTENTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (CDlgHelp* dialog = help->GetDialog())
            dialog->hide();
        std::wstring topic;
        QString title;
        lvtest::WhenModal<QDialog>([&](QDialog* dialog) {
            title = dialog->windowTitle();
            dialog->activateWindow();
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
            if (QTest::qWaitFor([&] { return !shownTopic().empty(); }, 2000))
                topic = shownTopic();
            dialog->reject();
        });
        c.open();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(topic, L"about:" + c.topic);
    }
    app->ExitInstance();
}

TEST_F(UserAims, AClickOutsideTheViewAddsNoRoutePoint)
{
    Open();
    const unsigned routes = doc->GetProject().m_routes.GetCount();
    frame->SendCommand(kCmdDrawRoute);
    ASSERT_EQ(view->GetMouseMode(), CMapView::kModeDraw);
    const QPoint first(widget->width() / 3, widget->height() / 2);
    Click(widget, Qt::LeftButton, first);
    ASSERT_TRUE(view->IsDrawing());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "no capture between the clicks of a drawing";
    // A click on the status bar, below the view, is not the map's. The offscreen platform
    // grabs no mouse, so the click goes where a window system sends it: to the grabber.
    QStatusBar* status = frame->GetMainStatusBar();
    const QPoint onStatus = status->mapToGlobal(QPoint(status->width() / 2, status->height() / 2));
    QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : status;
    const QPointF local = receiver->mapFromGlobal(QPointF(onStatus));
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, local, QPointF(onStatus), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(receiver, &event);
    }
    const QPoint second(2 * widget->width() / 3, widget->height() / 2);
    Click(widget, Qt::LeftButton, second);
    Click(widget, Qt::RightButton, second);
    ASSERT_FALSE(view->IsDrawing());
    ASSERT_EQ(doc->GetProject().m_routes.GetCount(), routes + 1);
    const SmartArray<Waypoint>& points = doc->GetProject().m_routes.GetAt(routes)->m_points;
    ASSERT_GE(points.GetCount(), 2u);
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        SCOPED_TRACE(i);
        CPoint at;
        ASSERT_TRUE(view->GetServer()->GeoToClientPt(points.GetAt(i)->m_lon, points.GetAt(i)->m_lat, &at, 0));
        EXPECT_TRUE(at.x >= 0 && at.x < widget->width() && at.y >= 0 && at.y < widget->height())
            << at.x << "," << at.y;
    }
    app->ExitInstance();
}
