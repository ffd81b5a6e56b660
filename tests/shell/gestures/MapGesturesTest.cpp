// Strokes with the right button on the map of a real main frame: a recognised one runs its
// command once through the frame's routing and shows its menu path in the message pane for
// two seconds; a disabled command runs nothing; "tracking" holds while the map's redraw
// timer ticks.
#include <memory>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "platform/qt/StatusPanes.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/MapFrameTestUtil.h"
#include "support/TestSupport.h"

namespace {

using lvtest::RunIdle;

struct MapGestures : ::testing::Test, lvtest::MapItemsFrame {
    std::vector<unsigned> ran;

    void SetUp() override
    {
        OpenFrame();
        if (HasFatalFailure())
            return;
        frame->GetRouter().SetExecuteObserver([this](unsigned id) { ran.push_back(id); });
        RunIdle();
    }
    void TearDown() override
    {
        if (frame)
            frame->GetRouter().SetExecuteObserver(nullptr);
        CloseFrame();
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // A right-button drag from (600, 300) leftwards; released unless `release` is false.
    void StrokeLeft(bool release = true)
    {
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(600, 300), Qt::RightButton);
        for (int x = 590; x >= 300; x -= 10)
            Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(x, 301), Qt::RightButton);
        if (release)
            Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(300, 301), Qt::NoButton);
    }
    std::wstring Message() const { return frame->GetMessageText(); }
    size_t Count(unsigned id) const { return static_cast<size_t>(std::count(ran.begin(), ran.end(), id)); }
};

TEST_F(MapGestures, LeftStrokeRunsUndoOnceAndShowsItsPath)
{
    // Something to undo: the map's items go (Select All, Delete).
    const size_t items = view->GetItems().size();
    ASSERT_GT(items, 0u);
    frame->SendCommand(kCmdSelectAll);
    frame->SendCommand(kCmdDelete);
    RunIdle();
    ASSERT_LT(view->GetItems().size(), items);
    ASSERT_TRUE(frame->GetRouter().IsEnabled(kCmdUndo));
    ran.clear();

    StrokeLeft();
    EXPECT_EQ(Count(kCmdUndo), 1u);
    EXPECT_EQ(ran.size(), 1u);
    RunIdle();
    EXPECT_EQ(view->GetItems().size(), items);
    EXPECT_EQ(Message(), L"Mouse Gesture: Edit - Undo");
    // The idle prompt comes back after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Message() != L"Mouse Gesture: Edit - Undo"; }, 15000));
    EXPECT_EQ(Message(), L"Ready");
}

TEST_F(MapGestures, DisabledCommandRunsNothing)
{
    ASSERT_FALSE(frame->GetRouter().IsEnabled(kCmdUndo)); // nothing done yet
    StrokeLeft();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Message(), L"Mouse Gesture: Edit - Undo");
}

TEST_F(MapGestures, TrackingHoldsWhileTheMapRedraws)
{
    StrokeLeft(false);
    EXPECT_EQ(Message(), L"Mouse Gesture: tracking");
    view->OnTimer(CMapView::kTimerPending);
    view->OnTimer(CMapView::kTimerPending);
    EXPECT_EQ(Message(), L"Mouse Gesture: tracking");
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(300, 301), Qt::NoButton);
    EXPECT_NE(Message(), L"Mouse Gesture: tracking");

    // A stroke nothing matches: "not recognized", and nothing runs.
    ran.clear();
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(300, 300), Qt::RightButton);
    for (int i = 1; i <= 30; ++i)
        Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(300 + (i % 2 ? 40 : -40), 300 + 8 * i),
              Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(300, 540), Qt::NoButton);
    EXPECT_EQ(Message(), L"Mouse Gesture: not recognized");
    EXPECT_TRUE(ran.empty());
}

} // namespace
