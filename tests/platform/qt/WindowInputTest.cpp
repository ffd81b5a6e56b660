/*
 * Drives the window input helpers with real Qt widgets and events and compares the results with
 * Win32 conventions: negative key states, 120 per wheel notch, a point of -1,-1 for a keyboard
 * menu. Tests that depend on a live window show a widget and wait until it is exposed or active
 * before they act. The mouse capture and the key state tracker are shared by the whole process, so
 * the tests that use them release or reset them.
 */
#include <algorithm>
#include <vector>

#include <QContextMenuEvent>
#include <QMessageBox>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/gui/KeyState.h"
#include "platform/qt/MainWindowKeys.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/WindowInput.h"
#include "platform/qt/WindowTimers.h"

TEST(WindowTimers, ReArmedAndKilled)
{
    std::vector<unsigned> fired;
    WindowTimers timers([&](unsigned id) { fired.push_back(id); });
    // The wait below lasts nominally 5 seconds (500 rounds of 10 ms), so a tick from this
    // 10-second interval cannot satisfy it. A tick for id 1 therefore shows that the second call
    // replaced the interval.
    timers.SetTimer(1, 10000);
    timers.SetTimer(1, 10); // re-armed with the new interval
    timers.SetTimer(2, 10);
    // A loaded machine may run the event loop late; wait for the first tick, not a fixed time.
    for (int i = 0; i < 500 && std::count(fired.begin(), fired.end(), 1u) == 0; ++i)
        QTest::qWait(10);
    EXPECT_NE(std::count(fired.begin(), fired.end(), 1u), 0);
    EXPECT_TRUE(timers.KillTimer(2));
    EXPECT_FALSE(timers.KillTimer(2)) << "not running any more";
    EXPECT_FALSE(timers.KillTimer(7));
    timers.KillAll();
    fired.clear();
    // 40 ms is four intervals of the 10 ms timer, enough for one that survived KillAll to tick
    // again.
    QTest::qWait(40);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(timers.IsRunning(1));
}

TEST(MouseCapture, LostToAModalBox)
{
    QWidget view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int lost = 0;
    MouseCapture::Instance().Set(&view, [&] { ++lost; });
    EXPECT_EQ(MouseCapture::Instance().Get(), &view);
    // The handler is set up first because QMessageBox::information blocks until the box closes. It
    // accepts the box from inside that call, which lets the test go on.
    lvtest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(lost, 1) << "lost as the box came up";
        box->accept();
    });
    QMessageBox::information(&view, "Map", "Loading failed.");
    // Closing the box must not report the same loss a second time.
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(MouseCapture::Instance().Get(), nullptr);

    // A capture released on purpose is not lost.
    MouseCapture::Instance().Set(&view, [&] { ++lost; });
    MouseCapture::Instance().Release();
    // Hiding the view after the release must not call the handler either; the count of 1 still
    // comes from the box.
    view.hide();
    EXPECT_EQ(lost, 1);
}

TEST(WheelInput, NotchIs120)
{
    WheelInput wheel;
    auto event = [](QPoint pixels, QPoint angle) {
        return QWheelEvent(QPointF(5, 5), QPointF(5, 5), pixels, angle, Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    };
    WheelInput::Delta d = wheel.Add(event({}, {0, 120}));
    EXPECT_EQ(d.vertical, 120);
    EXPECT_EQ(d.horizontal, 0);
    // Half a notch is held back and reported as 0, and the next -60 completes -120. The remainder
    // lives in the WheelInput object, so one object has to see the whole sequence.
    d = wheel.Add(event({}, {0, -60}));
    EXPECT_EQ(d.vertical, 0);
    d = wheel.Add(event({}, {0, -60}));
    EXPECT_EQ(d.vertical, -120);
    // A touchpad gives pixels only; they add up to notches. Horizontal: right is positive.
    d = wheel.Add(event({-10, 8}, {}));
    EXPECT_EQ(d.vertical, 0);
    // Vertically 8 + 8 pixels complete a notch that 8 alone did not. Horizontally two moves of -10
    // come out as +120, so the sign is turned round.
    d = wheel.Add(event({-10, 8}, {}));
    EXPECT_EQ(d.vertical, 120);
    EXPECT_EQ(d.horizontal, 120);
}

TEST(ContextMenu, KeyboardGivesMinusOne)
{
    QWidget view;
    view.resize(200, 100);
    view.move(30, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(10, 20), view.mapToGlobal(QPoint(10, 20)));
    POINT p = ContextMenuPoint(mouse);
    EXPECT_EQ(p.x, view.mapToGlobal(QPoint(10, 20)).x());
    EXPECT_EQ(p.y, view.mapToGlobal(QPoint(10, 20)).y());
    // The event carries a real global position, but the keyboard reason decides and the result is
    // -1,-1.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), view.mapToGlobal(QPoint(0, 0)));
    p = ContextMenuPoint(keyboard);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
}

TEST(Cursors, EveryCursorIsDrawnAndDistinct)
{
    // Collects the images so far, so that each new cursor is compared with all those before it and
    // every pair is covered.
    std::vector<QImage> looks;
    for (CursorId id : kDrawnCursors) {
        SCOPED_TRACE(static_cast<int>(id));
        QImage image = CursorPixmap(id).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        for (const QImage& other : looks)
            EXPECT_NE(image, other);
        looks.push_back(image);
        int opaque = 0;
        // Counts the pixels of the 32 x 32 image that are not fully transparent; a blank or nearly
        // blank drawing stays at 40 or below.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 40);
        QCursor cursor = CursorFor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    }
    // Ready and busy differ for every profile but the first, which has one cursor.
    for (size_t i = 1; i < kProfileCursors.size(); ++i)
        EXPECT_NE(CursorPixmap(kProfileCursors[i].ready).toImage(),
                  CursorPixmap(kProfileCursors[i].busy).toImage())
            << i;
    // The default cursor is the system arrow, not a drawn bitmap.
    EXPECT_EQ(CursorFor(CursorId::Default).shape(), Qt::ArrowCursor);
}

TEST(KeyStateFeeder, TracksKeysAndForgetsOnFocusLoss)
{
    // Never called by name: the key states checked below have to follow from the events alone
    // while this object lives.
    KeyStateFeeder feeder;
    QWidget view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Keys left down by an earlier test would otherwise still count as held.
    GetKeyStateTracker().Reset();
    QTest::keyPress(&view, Qt::Key_Left);
    // A held key has the top bit of its state set, which makes the value negative.
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    // Given a modifier, QTest also presses the Control key itself before Up. Neither is released
    // in this test.
    QTest::keyPress(&view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_UP), 0);
    QTest::keyRelease(&view, Qt::Key_Left);
    EXPECT_EQ(GetKeyState(VK_LEFT), 0);
    QTest::mousePress(&view, Qt::RightButton);
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    QTest::mouseRelease(&view, Qt::RightButton);
    EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);
    // Up and Control are still down here. Their releases would go to another application once
    // focus is lost, so the deactivation itself has to clear them.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(GetKeyState(VK_UP), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

namespace {

// A view that records where its context menus were asked for.
class MenuView : public QWidget {
public:
    std::vector<POINT> asked;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { asked.push_back(ContextMenuPoint(*event)); }
};

} // namespace

TEST(ContextMenu, MenuKeyAndRightClick)
{
    MenuView view;
    view.resize(200, 100);
    view.show();
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    CommandRouter router;
    MainWindowKeys keys(&view, router);
    // Three key clicks but two requests: the Menu key and Shift+F10 ask for a menu, F10 alone does
    // not.
    QTest::keyClick(&view, Qt::Key_Menu);
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_F10);
    ASSERT_EQ(view.asked.size(), 2u);
    for (const POINT& p : view.asked) {
        EXPECT_EQ(p.x, -1);
        EXPECT_EQ(p.y, -1);
    }
    // A mouse request still reports its own screen position while the key handling is installed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(7, 9), view.mapToGlobal(QPoint(7, 9)));
    QApplication::sendEvent(&view, &click);
    ASSERT_EQ(view.asked.size(), 3u);
    EXPECT_EQ(view.asked.back().x, view.mapToGlobal(QPoint(7, 9)).x());
}
