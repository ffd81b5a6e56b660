/*
 * Checks the placing of rectangles and windows on monitors, first as plain arithmetic on a made-up
 * work area, then with real widgets on the primary screen. The widget tests take their coordinates
 * from that screen's available area, so they don't depend on its size. The last test sends one
 * placement record through a window and back in the normal, maximised and hidden states.
 */
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include "platform/qt/Monitor.h"
#include "platform/qt/WindowPlacementQt.h"

// gtest finds this by argument-dependent lookup, so it stays outside the unnamed namespace, beside
// RECT.
void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

RECT WorkArea()
{
    QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    // The right and bottom edges are exclusive, as in RECT; QRect::right() would give one less.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

} // namespace

TEST(Monitor, FitRectToWorkArea)
{
    // The first row is 200 x 100, so it lands at left 100 + (800 - 200) / 2 = 400 and top 50 +
    // (600 - 100) / 2 = 300.
    const RECT work = {100, 50, 900, 650}; // 800 x 600
    struct Row {
        RECT rect;
        RECT fitted;
    } rows[] = {
        {{5000, 5000, 5200, 5100}, {400, 300, 600, 400}}, // centred
        {{-300, 0, -100, 40}, {400, 330, 600, 370}},
        {{0, 0, 800, 600}, {100, 50, 900, 650}},   // exactly the work area
        {{0, 0, 1000, 700}, {100, 50, 1100, 750}}, // larger: top-left kept on it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.rect));
        EXPECT_EQ(FitRectToWorkArea(row.rect, work), row.fitted);
    }
}

TEST(Monitor, ScreensAndNearest)
{
    RECT work = WorkArea();
    EXPECT_TRUE(IsRectOnAnyMonitor({10, 10, 20, 20}));
    EXPECT_TRUE(IsRectOnAnyMonitor({-50, -50, 20, 20})); // partly on it is on it
    EXPECT_FALSE(IsRectOnAnyMonitor({-500, -500, -400, -400}));
    MonitorInfo info;
    ASSERT_TRUE(MonitorFromRect({-500, -500, -400, -400}, info)); // the nearest
    // This holds where the primary screen is the one nearest to a point up and left of the origin.
    EXPECT_EQ(info.workArea, work);
}

TEST(Monitor, FitWindowToMonitor)
{
    RECT work = WorkArea();
    QMainWindow main;
    main.setGeometry(work.left + 10, work.top + 10, 300, 200);
    main.show();

    QDialog lost(&main);
    lost.resize(200, 100);
    lost.move(-3000, -3000);
    lost.show();
    FitWindowToMonitor(&lost);
    RECT r = WindowRect(&lost);
    EXPECT_TRUE(IsRectOnAnyMonitor(r)) << testing::PrintToString(r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    // Centred on the work area.
    EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 2);
    // Halving integers can shift either centre by one, hence the tolerance.
    EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 2);

    // A window that is on a monitor stays where it is.
    QDialog visible(&main);
    visible.resize(200, 100);
    // This spot is well off centre, so a needless centring would show as a changed rectangle.
    visible.move(work.left + 5, work.top + 7);
    visible.show();
    RECT before = WindowRect(&visible);
    FitWindowToMonitor(&visible);
    EXPECT_EQ(WindowRect(&visible), before);
}

TEST(WindowPlacementQt, RoundTrip)
{
    RECT work = WorkArea();
    QMainWindow window;
    WINDOWPLACEMENT p;
    p.length = 44;
    p.showCmd = SW_SHOWNORMAL;
    p.rcNormalPosition = {work.left + 20, work.top + 30, work.left + 420, work.top + 330};
    // Nothing here calls show(); the placement's showCmd alone has to make the window visible.
    SetWindowPlacement(&window, p);
    EXPECT_TRUE(window.isVisible());
    WINDOWPLACEMENT back;
    GetWindowPlacement(&window, back);
    EXPECT_EQ(back.length, 44u);
    EXPECT_EQ(back.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(back.rcNormalPosition, p.rcNormalPosition);
    EXPECT_EQ(back.ptMinPosition.x, -1);

    // Maximised, the normal rectangle is still the one to come back to.
    p.showCmd = SW_SHOWMAXIMIZED;
    // Only showCmd differs from the first call, so the rectangle read back must still be the 400 x
    // 300 one.
    SetWindowPlacement(&window, p);
    GetWindowPlacement(&window, back);
    EXPECT_EQ(back.showCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(back.rcNormalPosition, p.rcNormalPosition);

    p.showCmd = SW_HIDE;
    SetWindowPlacement(&window, p);
    EXPECT_FALSE(window.isVisible());
}
