#include <functional>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "mapview/ui/MapViewWidget.h"
#include "model/items/TrackOutline.h"
#include "platform/Accel.h"
#include "platform/gui/KeyState.h"
#include "platform/qt/Application.h"
#include "resources/BinaryMaps.h"
#include "support/KeyEvents.h"
#include "support/MapViewFakes.h"
#include "support/TestSupport.h"

namespace {

class TestView : public CMapView {
public:
    void OnContextMenu(CPoint screen) override { menus.push_back(screen); }
    void RefreshMove() override
    {
        ++refreshes;
        CMapView::RefreshMove();
    }
    bool GetTooltipText(CPoint point, std::wstring& text) override
    {
        text = L"<b>tip</b> " + std::to_wstring(point.x);
        return true;
    }
    std::vector<CPoint> menus;
    int refreshes = 0;
};

class MapViewWidgetTest : public testing::Test {
protected:
    MapViewWidgetTest()
    {
        GetKeyStateTracker().Reset();
        auto coastlines = std::make_unique<TrackOutline>();
        if (LoadBinaryMap(kWorldCoastlines, *coastlines))
            view.GetWorldMap().AddOutline(std::move(coastlines), 0, 1e300, 0xBFBFBF);
        widget.resize(640, 400);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    ~MapViewWidgetTest() override { GetKeyStateTracker().Reset(); }

    // Keys go where a user's keys go: to the widget with the focus.
    void Focus()
    {
        widget.activateWindow();
        widget.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        ASSERT_EQ(QApplication::focusWidget(), &widget);
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
    void Wheel(int delta, QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        QWheelEvent event(QPointF(at), widget.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), held,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }
    std::pair<double, double> Centre()
    {
        double lon = 0, lat = 0;
        view.GetServer()->GetCenter(&lon, &lat);
        return {lon, lat};
    }

    ApplicationFilters filters; // as the program's setup installs them
    TestView view;
    MapViewWidget widget{view};
};

TEST_F(MapViewWidgetTest, PaintsTheMapThroughTheView)
{
    widget.repaint();
    const QImage grab = widget.grab().toImage();
    ASSERT_FALSE(grab.isNull());
    EXPECT_EQ(grab.size(), QSize(640, 400));
    const std::string path = (lvtest::BinaryDir() / "tests" / "mapview-widget.png").string();
    ASSERT_TRUE(grab.save(QString::fromStdString(path)));
    // Outlines and graticule in grey on white.
    int grey = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            grey += grab.pixel(x, y) == qRgb(0xBF, 0xBF, 0xBF);
    EXPECT_GT(grey, 500);
    EXPECT_EQ(view.GetClientRect(), CRect(0, 0, 640, 400));
}

TEST_F(MapViewWidgetTest, DragPansWithTheCapture)
{
    view.SetModeMove();
    const auto before = Centre();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(300, 200), Qt::LeftButton);
    EXPECT_TRUE(widget.HasCapture());
    EXPECT_EQ(widget.GetCursor(), CursorId::MoveDragging);
    Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(260, 200), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(260, 200), Qt::NoButton);
    EXPECT_FALSE(widget.HasCapture());
    EXPECT_GT(Centre().first, before.first);
    EXPECT_EQ(widget.GetCursor(), CursorId::Move);
}

TEST_F(MapViewWidgetTest, WheelZoomsAtTheMouse)
{
    const double zoom = view.GetServer()->GetZoom();
    Wheel(120, QPoint(320, 200));
    EXPECT_LT(view.GetServer()->GetZoom(), zoom);
    // Out again, onto the grid of tenths: 10^0.5, not the 3.0 it started from.
    Wheel(-120, QPoint(320, 200));
    EXPECT_NEAR(view.GetServer()->GetZoom(), std::pow(10.0, 0.5), 1e-12);
}

TEST_F(MapViewWidgetTest, CaptureLostToAModalBoxCancelsTheGesture)
{
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 100), Qt::RightButton);
    ASSERT_TRUE(view.IsTracking());
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window))
                box->reject();
    });
    QMessageBox box(QMessageBox::Information, "Box", "A modal box", QMessageBox::Ok, &widget);
    box.exec();
    EXPECT_FALSE(view.IsTracking());
    EXPECT_FALSE(widget.HasCapture());
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(100, 100), Qt::NoButton);
    EXPECT_TRUE(view.menus.empty());
}

TEST_F(MapViewWidgetTest, KeysAndTheKeyboardMenu)
{
    widget.setFocus();
    const auto before = Centre();
    QTest::keyClick(&widget, Qt::Key_Right);
    EXPECT_GT(Centre().first, before.first);
    QTest::keyClick(&widget, Qt::Key_Plus);
    EXPECT_NEAR(view.GetServer()->GetZoom(), std::pow(10.0, 0.4), 1e-12);
    // Tab stays in the view (it selects items) instead of moving the focus.
    QTest::keyClick(&widget, Qt::Key_Tab);
    EXPECT_TRUE(widget.hasFocus());
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&widget, &menu);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&widget, &mouse);
    EXPECT_THAT(view.menus, testing::ElementsAre(CPoint(-1, -1)));
    // A right click opens the menu through the mouse modes.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 100), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(100, 100), Qt::NoButton);
    ASSERT_EQ(view.menus.size(), 2u);
    EXPECT_EQ(view.menus[1], widget.ClientToScreen(CPoint(100, 100)));
}

TEST_F(MapViewWidgetTest, TooltipComesFromTheView)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(42, 10), widget.mapToGlobal(QPoint(42, 10)));
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(), "<b>tip</b> 42");
    QToolTip::hideText();
}

TEST_F(MapViewWidgetTest, TimersReachTheView)
{
    view.SetModeErase();
    view.SetModeSelect();
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 100), Qt::RightButton);
    // Held a second: back to erase mode.
    QTRY_COMPARE_WITH_TIMEOUT(view.GetMouseMode(), static_cast<int>(CMapView::kModeErase), 3000);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(100, 100), Qt::NoButton);
    EXPECT_TRUE(view.menus.empty());
}

// The X server sends a key held down as release/press pairs with one time each, which Qt
// often does not flag as repeats; the keyboard repeats after a delay, then every 33 ms.
quint64 HoldWithRepeats(Qt::Key key, Qt::KeyboardModifiers pressed, Qt::KeyboardModifiers released,
                        quint64 time, int repeats, const std::function<void(int)>& between = {})
{
    lvtest::SendKey(QEvent::KeyPress, key, pressed, time);
    for (int i = 0; i < repeats; ++i) {
        if (between)
            between(i);
        time += i == 0 ? 600 : 33;
        lvtest::SendKey(QEvent::KeyRelease, key, released, time);
        lvtest::SendKey(QEvent::KeyPress, key, pressed, time);
    }
    return time;
}

// Ctrl's first press and its release look again at the place under the pointer (a drawing
// tool routes there while Ctrl is down); a held Ctrl does so once.
TEST_F(MapViewWidgetTest, CtrlLooksAgainUnderThePointerOncePerHold)
{
    Focus();
    // X reports a modifier key's press without its modifier and its release with it.
    const quint64 time = HoldWithRepeats(Qt::Key_Control, Qt::NoModifier, Qt::ControlModifier, 1000, 12);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    lvtest::SendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, time + 50);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "down until it is clear the key was let go";
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.refreshes == 2; }, 2000));
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

// A key that acts as the right button, held down: one press, and the context menu once the
// key is let go, at the pointer, as a right click there.
TEST_F(MapViewWidgetTest, AHeldButtonKeyPressesAndReleasesItsButtonOnce)
{
    view.SetOptions({.keyRight = 'R'});
    Focus();
    Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(100, 100), Qt::NoButton);
    const quint64 time = HoldWithRepeats(Qt::Key_R, Qt::NoModifier, Qt::NoModifier, 5000, 12, [&](int) {
        EXPECT_TRUE(view.IsTracking());
        EXPECT_TRUE(view.menus.empty());
    });
    lvtest::SendKey(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, time + 50);
    EXPECT_TRUE(view.menus.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.menus.empty(); }, 2000));
    EXPECT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0], widget.ClientToScreen(CPoint(100, 100)));
    EXPECT_FALSE(view.IsTracking());
}

} // namespace
