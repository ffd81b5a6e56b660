#include <vector>

#include <gtest/gtest.h>

#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LineMarks.h"
#include "mapview/items/SegmentTests.h"

using itemtest::ClientRectServer;
using itemtest::ShapeRecordingDC;

namespace {

// The tips of the arrows drawn (7 pixels ahead of each centre, the third corner).
std::vector<CPoint> Tips(const ShapeRecordingDC& dc)
{
    std::vector<CPoint> tips;
    for (const auto& shape : dc.m_polygons)
        tips.push_back(shape.points.at(2));
    return tips;
}

std::vector<CPoint> Centres(const ShapeRecordingDC& dc)
{
    std::vector<CPoint> centres;
    for (const auto& shape : dc.m_polygons)
        centres.push_back(shape.points.at(5));
    return centres;
}

} // namespace

TEST(DirectionArrow, ChevronCorners)
{
    ShapeRecordingDC dc;
    DrawDirectionArrow(dc, 50, 50, 0, 1); // to the right
    DrawDirectionArrow(dc, 50, 50, 1, 0); // down
    DrawDirectionArrow(dc, 50, 50, 0.6, 0.8);
    ASSERT_EQ(dc.m_polygons.size(), 3u);
    EXPECT_EQ(dc.m_polygons[0].points,
              (std::vector<CPoint>{{43, 43}, {50, 43}, {57, 50}, {50, 57}, {43, 57}, {50, 50}}));
    EXPECT_EQ(dc.m_polygons[1].points,
              (std::vector<CPoint>{{57, 43}, {57, 50}, {50, 57}, {43, 50}, {43, 43}, {50, 50}}));
    // (u, v) = (-7, -7): 50 - 5.6 + 4.2, 50 - 4.2 - 5.6, rounded half up.
    EXPECT_EQ(dc.m_polygons[2].points,
              (std::vector<CPoint>{{49, 40}, {54, 44}, {56, 54}, {46, 56}, {40, 51}, {50, 50}}));
}

TEST(DirectionArrows, SpacingAlongLinesAndAcrossJoints)
{
    ClientRectServer server(CRect(0, 0, 500, 500));
    LineMarkCarry carry;

    // A short line without the continue flag: one arrow, on its first point.
    {
        ShapeRecordingDC dc;
        const CPoint line[] = {{20, 30}, {60, 60}, {120, 60}};
        EXPECT_TRUE(DrawDirectionArrows(dc, server, line, 3, false, carry));
        EXPECT_EQ(Centres(dc), (std::vector<CPoint>{{20, 30}}));
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(120, 60));
    }
    // Two joined segments keep 175 pixels across the joint: the second goes on from the
    // pen's position with what the first carried.
    {
        ShapeRecordingDC dc;
        const CPoint first[] = {{0, 100}, {100, 100}};
        const CPoint second[] = {{400, 100}};
        DrawDirectionArrows(dc, server, first, 2, false, carry);
        DrawDirectionArrows(dc, server, second, 1, true, carry);
        EXPECT_EQ(Centres(dc), (std::vector<CPoint>{{0, 100}, {175, 100}, {350, 100}}));
        EXPECT_EQ(Tips(dc)[1], CPoint(182, 100));
        // Without the flag the second starts afresh.
        DrawDirectionArrows(dc, server, first + 1, 1, false, carry);
        const CPoint again[] = {{100, 100}, {400, 100}};
        DrawDirectionArrows(dc, server, again, 2, false, carry);
        EXPECT_EQ(Centres(dc),
                  (std::vector<CPoint>{{0, 100}, {175, 100}, {350, 100}, {100, 100}, {275, 100}}));
    }
    // A stretch outside the view resets the carried distance: the line comes back in with
    // an arrow 175 pixels from where it re-enters (at y = -50), not 225.
    {
        ShapeRecordingDC dc;
        const CPoint line[] = {{10, 10}, {100, 10}, {100, -50}, {250, -50}, {250, 400}};
        DrawDirectionArrows(dc, server, line, 5, false, carry);
        EXPECT_EQ(Centres(dc), (std::vector<CPoint>{{10, 10}, {250, 125}, {250, 300}}));
    }
    // Arrows falling outside are left out; a stretch far longer than the view costs no
    // more than its part inside.
    {
        ShapeRecordingDC dc;
        const CPoint line[] = {{-10000000, 50}, {10000000, 50}};
        DrawDirectionArrows(dc, server, line, 2, false, carry);
        EXPECT_EQ(Centres(dc), (std::vector<CPoint>{{25, 50}, {200, 50}, {375, 50}}));
        // 114286 spacings reach 50 pixels past its end; a joined stretch outside drops that.
        EXPECT_DOUBLE_EQ(carry.m_arrow, 50);
        const CPoint next[] = {{10000000, 350}};
        EXPECT_FALSE(DrawDirectionArrows(dc, server, next, 1, true, carry));
        EXPECT_EQ(carry.m_arrow, 0);
    }
    // No points: nothing, and the pen stays.
    {
        ShapeRecordingDC dc;
        dc.MoveTo(CPoint(7, 7));
        EXPECT_FALSE(DrawDirectionArrows(dc, server, nullptr, 0, false, carry));
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(7, 7));
    }
}

TEST(DottedPolyline, DotsEveryTenPixels)
{
    ClientRectServer server(CRect(0, 0, 500, 500));
    LineMarkCarry carry;
    ShapeRecordingDC dc;
    const CPoint first[] = {{0, 50}, {35, 50}};
    EXPECT_TRUE(DrawDottedPolyline(dc, server, first, 2, false, carry));
    EXPECT_EQ(dc.m_ellipses,
              (std::vector<CRect>{{-2, 48, 3, 53}, {8, 48, 13, 53}, {18, 48, 23, 53}, {28, 48, 33, 53}}));
    EXPECT_TRUE(dc.m_lines.empty());
    // Joined on: 5 pixels carried, so the next dots stand at 40 and 50.
    const CPoint second[] = {{60, 50}};
    dc.m_ellipses.clear();
    EXPECT_TRUE(DrawDottedPolyline(dc, server, second, 1, true, carry));
    EXPECT_EQ(dc.m_ellipses, (std::vector<CRect>{{38, 48, 43, 53}, {48, 48, 53, 53}}));
    // The arrows' carried distance is a separate one.
    EXPECT_EQ(carry.m_arrow, 0);
}

TEST(SegmentsCross, Cases)
{
    struct Case {
        const char* what;
        CPoint p1, p2, p3, p4;
        bool expected;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"touching at an end", {0, 0}, {10, 10}, {10, 10}, {20, 0}, true},
        {"an end on the other", {0, 0}, {10, 0}, {5, 0}, {5, 10}, true},
        {"passing short", {0, 0}, {10, 0}, {5, 1}, {5, 10}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"a point", {3, 3}, {3, 3}, {0, 0}, {10, 10}, false},
        {"beyond the end", {0, 0}, {10, 10}, {11, 0}, {11, 30}, false},
        {"large coordinates",
         {-16000000, -16000000},
         {16000000, 16000001},
         {-16000000, 16000000},
         {16000000, -16000000},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SegmentsCross(c.p1, c.p2, c.p3, c.p4), c.expected);
        EXPECT_EQ(SegmentsCross(c.p3, c.p4, c.p1, c.p2), c.expected);
    }
}

TEST(SegmentIntersectsRect, Cases)
{
    const CRect r(10, 10, 20, 20);
    struct Case {
        const char* what;
        CPoint a, b;
        bool expected;
    };
    const Case cases[] = {
        {"inside", {12, 12}, {14, 14}, true},
        {"one end inside", {15, 15}, {100, 15}, true},
        {"through", {0, 15}, {30, 15}, true},
        {"across a corner", {5, 16}, {16, 5}, true},
        {"past a corner", {5, 12}, {12, 5}, false},
        {"touching the right edge", {20, 0}, {20, 30}, true},
        {"outside", {0, 0}, {5, 30}, false},
        {"along the top edge's line, outside", {30, 10}, {40, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SegmentIntersectsRect(c.a, c.b, r), c.expected);
    }
}
