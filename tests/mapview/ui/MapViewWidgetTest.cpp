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
#include "platform/gui/KeyState.h"
#include "resources/BinaryMaps.h"
#include "support/MapViewFakes.h"
#include "support/TestSupport.h"

namespace {

class TestView : public CMapView {
public:
    void OnContextMenu(CPoint screen) override { menus.push_back(screen); }
    bool GetTooltipText(CPoint point, std::wstring& text) override
    {
        text = L"<b>tip</b> " + std::to_wstring(point.x);
        return true;
    }
    std::vector<CPoint> menus;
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

} // namespace
