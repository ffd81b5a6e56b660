#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "shell/mainframe/FrameCommands.h"
#include "shell/mainframe/FrameLayout.h"
#include "shell/mainframe/ToolbarTable.h"

using namespace shell::mainframe;

TEST(FrameLayout, StoredPlacementOverOneAndTwoMonitors)
{
    ScreenLayout one;
    one.workArea = {0, 0, 1920, 1040};
    one.virtualScreen = {0, 0, 1920, 1080};
    one.monitors = {{0, 0, 1920, 1080}};
    ScreenLayout two = one;
    two.virtualScreen = {0, 0, 3840, 1080};
    two.monitors.push_back({1920, 0, 3840, 1080});
    struct Row {
        const char* name;
        const ScreenLayout* screens;
        RECT stored;
        RECT expected;
    };
    const Row rows[] = {
        {"on screen, kept", &one, {100, 50, 900, 650}, {100, 50, 900, 650}},
        {"too large, clamped to the work area", &one, {10, 10, 3000, 2000}, {10, 10, 1930, 1050}},
        {"on the second monitor", &two, {2000, 100, 2800, 700}, {2000, 100, 2800, 700}},
        // The second monitor is gone: centred on the one left, on its whole rectangle.
        {"lost monitor", &one, {2000, 100, 2800, 700}, {560, 240, 1360, 840}},
        {"overlapping by less than an icon", &one, {1900, 100, 2700, 700}, {560, 240, 1360, 840}},
        {"lost to the right of two", &two, {5000, 100, 5800, 700}, {2480, 240, 3280, 840}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaceStoredWindow(row.stored, *row.screens), row.expected);
    }
}

TEST(FrameLayout, FitToPaper)
{
    // Window 1000x800 with a pane 980x600: 20 wide and 200 high of frame around it.
    const Extent window{1000, 800};
    const Extent pane{980, 600};
    RECT result;
    // A4 portrait in a landscape work area: the height decides.
    ASSERT_TRUE(FitPaneToPaper(210.0 / 297.0, RECT{0, 0, 1920, 1040}, window, pane, result));
    EXPECT_EQ(result, (RECT{0, 0, 20 + static_cast<int>(840 * 210.0 / 297.0), 1040}));
    // A4 landscape in a narrow target: the width decides.
    ASSERT_TRUE(FitPaneToPaper(297.0 / 210.0, RECT{100, 50, 720, 1050}, window, pane, result));
    EXPECT_EQ(result, (RECT{100, 50, 720, 50 + 200 + static_cast<int>(600 / (297.0 / 210.0))}));
    EXPECT_FALSE(FitPaneToPaper(1.0, RECT{0, 0, 100, 100}, window, Extent{0, 0}, result)) << "empty pane";
    EXPECT_FALSE(FitPaneToPaper(0.0, RECT{0, 0, 100, 100}, window, pane, result));
}

TEST(FrameLayout, UpperPanesCollapseAndRestore)
{
    UpperPanes upper;
    upper.SetLastHeight(0);
    EXPECT_FALSE(upper.OnHeightChanged(240, 20));
    EXPECT_EQ(upper.GetLastHeight(), 240);
    EXPECT_TRUE(upper.OnHeightChanged(0, 20)) << "collapsed: the map view takes over";
    EXPECT_TRUE(upper.IsCollapsed());
    EXPECT_FALSE(upper.OnHeightChanged(0, 20)) << "already collapsed";
    EXPECT_EQ(upper.RestoreHeight(900), 240) << "its last height";
    EXPECT_EQ(upper.RestoreHeight(200), 200 / 3) << "last height no longer fits";
    EXPECT_EQ(upper.RestoreHeight(152), 50);
    EXPECT_FALSE(upper.OnHeightChanged(5, 20));
    EXPECT_EQ(upper.GetLastHeight(), 20) << "at least the minimum";

    // Within twice the handle of the edge snaps to it.
    EXPECT_EQ(SnapSplitterPosition(9, 5), 0);
    EXPECT_EQ(SnapSplitterPosition(10, 5), 10);
}

TEST(FrameLayout, SplitterBarSnapsAndDrawsItsEdgeLine)
{
    // A 6-pixel bar: within 12 pixels of the start it snaps there.
    EXPECT_EQ(SnapSplitterPosition(11, 6), 0);
    EXPECT_EQ(SnapSplitterPosition(12, 6), 12);
    struct Row {
        int position;
        SplitterEdge expected;
    };
    // A splitter 300 pixels long: the bar at 282 ends 12 pixels before the end.
    const Row rows[] = {{0, SplitterEdge::Start},  {11, SplitterEdge::Start}, {12, SplitterEdge::None},
                        {150, SplitterEdge::None}, {282, SplitterEdge::None}, {283, SplitterEdge::End},
                        {294, SplitterEdge::End}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(SplitterEdgeOf(row.position, 6, 300), row.expected);
    }
}

TEST(FrameLayout, DividerKeepsEveryPaneItsMinimum)
{
    const struct {
        const char* name;
        int wanted, extent, handle, minBefore, minAfter, expected;
    } rows[] = {
        {"fits", 560, 1600, 4, 80, 120, 560},
        {"wider than the splitter", 2400, 1600, 4, 80, 120, 1476},
        {"the list at its minimum exactly", 1476, 1600, 4, 80, 120, 1476},
        {"narrower than the pane before", 10, 1600, 4, 80, 120, 80},
        {"a collapsed upper row stays collapsed", 0, 900, 4, 0, 100, 0},
        {"too short for both: the pane before yields", 150, 180, 4, 80, 120, 56},
        {"shorter than the pane after alone", 150, 100, 4, 80, 120, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaceDivider(row.wanted, row.extent, row.handle, row.minBefore, row.minAfter),
                  row.expected);
    }
}

TEST(FrameLayout, NextPaneCyclesAndSkipsDisabledViews)
{
    const bool all[3] = {true, true, true};
    const bool noPoints[3] = {true, false, true};
    PaneView next;
    ASSERT_TRUE(NextPane(PaneView::Project, false, all, next));
    EXPECT_EQ(next, PaneView::Points);
    ASSERT_TRUE(NextPane(PaneView::Project, false, noPoints, next));
    EXPECT_EQ(next, PaneView::Map);
    ASSERT_TRUE(NextPane(PaneView::Map, false, all, next));
    EXPECT_EQ(next, PaneView::Project);
    ASSERT_TRUE(NextPane(PaneView::Points, true, all, next));
    EXPECT_EQ(next, PaneView::Map) << "collapsed: only the map";
    EXPECT_FALSE(NextPane(PaneView::Map, true, all, next));
}

TEST(FrameLayout, StepPaneGoesRoundBothWays)
{
    // Tree, list, map, then the Elevation, Geo Search and Diagrams panes.
    const struct {
        int active;
        std::vector<bool> takes;
        bool forward;
        int next;
    } rows[] = {
        {0, {true, true, true, false, false, false}, true, 1},
        {2, {true, true, true, false, false, false}, true, 0}, // no pane shows: round to the tree
        {2, {true, true, true, true, false, false}, true, 3},  // the shown pane after the map
        {3, {true, true, true, true, false, true}, true, 5},   // Geo Search hidden
        {5, {true, true, true, true, false, true}, true, 0},
        {0, {true, true, true, true, false, true}, false, 5}, // Shift+F6 from the tree
        {3, {true, true, true, true, false, false}, false, 2},
        {2, {false, false, true, true, false, false}, true, 3}, // upper panes collapsed
        {3, {false, false, true, true, false, false}, true, 2},
        {2, {false, false, true, false, false, false}, true, -1}, // nothing else takes it
        {-1, {false, true, true, false, false, false}, true, 1},
        {-1, {false, true, true, false, false, false}, false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.active << (row.forward ? " forward" : " back"));
        EXPECT_EQ(StepPane(row.active, row.takes, row.forward), row.next);
    }
}

TEST(FrameCommands, MapIdsAndTips)
{
    for (unsigned id :
         {32920u, 32925u, 33105u, 33330u, 33336u, 33344u, 33350u, 33362u, 33409u, 33507u, 35000u, 35005u})
        EXPECT_TRUE(IsMapViewCommand(id)) << id;
    for (unsigned id : {32919u, 32926u, 33332u, 33341u, 33355u, 33411u, 35001u, 57601u})
        EXPECT_FALSE(IsMapViewCommand(id)) << id;
    EXPECT_EQ(TipStringId(35003), 177u);
    EXPECT_EQ(TipStringId(35004), 176u);
    EXPECT_EQ(TipStringId(57601), 57601u);
    EXPECT_EQ(ComposeToolTip(L"Open an existing document\nOpen", L"Ctrl+O"), L"Open (Ctrl+O)");
    EXPECT_EQ(ComposeToolTip(L"Open", L""), L"Open");
    EXPECT_EQ(ComposeToolTip(L"", L"Ctrl+O"), L"");
    // The map status bar: the lock pane before the length pane, each with its tip.
    const unsigned order[] = {35000, 35001, 35002, 35004, 35003, 35005};
    const auto panes = MapStatusPanes();
    ASSERT_EQ(panes.size(), std::size(order));
    for (size_t i = 0; i < panes.size(); ++i)
        EXPECT_EQ(panes[i].id, order[i]);
    EXPECT_EQ(PaneTip(panes[0].id), L"Map info (click)");
    EXPECT_EQ(PaneTip(panes[3].id), L"Map lock indicator");
    EXPECT_EQ(PaneTip(panes[4].id), L"Route/track length");
    EXPECT_EQ(PaneTip(panes[5].id), L"Routing profile (click)");
}

TEST(ToolbarTable, FirstStartPlacementOrder)
{
    // Main and Draw, then Navigation (right of Main), Management (below Main), Zoom (right
    // of Management), Relief Shading (right of Zoom).
    const std::array<int, kToolbarCount> expected = {0, 1, 3, 4, 2, 5};
    EXPECT_EQ(ToolbarPlacementOrder(), expected);
    EXPECT_EQ(ToolbarTable()[0].buttons.size(), 15u);
}
