#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ui/Arrow.h"
#include "model/geo/GeoLine.h"
#include "support/TestSupport.h"

namespace {

// Records the calls DrawArrow makes.
class RecordingDC : public CDC {
public:
    CPoint MoveTo(CPoint point) override
    {
        CPoint previous = m_position;
        m_position = point;
        return previous;
    }
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override
    {
        m_lines.push_back({m_position, point});
        m_position = point;
        return true;
    }
    bool Polygon(const CPoint* points, int count) override
    {
        m_polygon.assign(points, points + count);
        m_polygonBrush = m_brush;
        m_polygonPen = m_pen;
        return true;
    }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen* pen) override
    {
        CPen* previous = m_pen;
        m_pen = pen;
        return previous;
    }
    CBrush* SelectObject(CBrush* brush) override
    {
        CBrush* previous = m_brush;
        m_brush = brush;
        return previous;
    }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }

    CPoint m_position;
    std::vector<std::pair<CPoint, CPoint>> m_lines;
    std::vector<CPoint> m_polygon;
    CBrush m_own;
    CBrush* m_brush = &m_own;
    CBrush* m_polygonBrush = nullptr;
    CPen m_ownPen;
    CPen* m_pen = &m_ownPen;
    CPen* m_polygonPen = nullptr;
};

} // namespace

TEST(DrawArrow, HeadCornersAndBrush)
{
    // Head 9 wide with a full angle of 45 degrees: sides of 4.5 / sin(22.5) = 11.76, the
    // corners 10.86 back and 4.5 aside, truncated.
    RecordingDC dc;
    dc.MoveTo({0, 10});
    CBrush red(RGB(255, 0, 0));
    DrawArrow(dc, {30, 10}, ArrowSize{9, 45 * geo::kDegToRad}, &red);
    ASSERT_EQ(dc.m_lines.size(), 1u);
    EXPECT_EQ(dc.m_lines[0].first, CPoint(0, 10));
    EXPECT_EQ(dc.m_lines[0].second, CPoint(30, 10));
    EXPECT_EQ(dc.m_polygon, (std::vector<CPoint>{{30, 10}, {19, 14}, {19, 5}}));
    EXPECT_EQ(dc.m_polygonBrush, &red);
    EXPECT_EQ(dc.m_brush, &dc.m_own); // put back
    EXPECT_EQ(dc.m_polygonPen, &dc.m_ownPen);

    // An outline pen of its own for the head, put back after.
    CPen thin(PS_SOLID, 1, RGB(255, 0, 0));
    dc.MoveTo({0, 10});
    DrawArrow(dc, {30, 10}, ArrowSize{9, 45 * geo::kDegToRad}, &red, &thin);
    EXPECT_EQ(dc.m_polygonPen, &thin);
    EXPECT_EQ(dc.m_pen, &dc.m_ownPen);

    // Pointing up-left, with the brush already selected.
    dc.MoveTo({20, 20});
    DrawArrow(dc, {10, 10}, ArrowSize{8, 90 * geo::kDegToRad});
    EXPECT_EQ(dc.m_polygon, (std::vector<CPoint>{{10, 10}, {15, 10}, {10, 15}}));
    EXPECT_EQ(dc.m_polygonBrush, &dc.m_own);

    // A vanishing angle makes a needle, not an overflow.
    dc.MoveTo({0, 10});
    DrawArrow(dc, {10, 10}, ArrowSize{8, 1e-300});
    EXPECT_EQ(dc.m_polygon, (std::vector<CPoint>{{10, 10}, {-(1 << 30), 14}, {-(1 << 30), 6}}));

    // No opening angle: nothing at all.
    dc.m_lines.clear();
    dc.m_polygon.clear();
    DrawArrow(dc, {50, 50}, ArrowSize{9, 0}, &red);
    EXPECT_TRUE(dc.m_lines.empty());
    EXPECT_TRUE(dc.m_polygon.empty());
}

// The same arrow drawn into a memory device context (through lvtool, which links the
// drawing layer): a black line ending in a red head outlined in black.
TEST(DrawArrow, PixelsInAMemoryDeviceContext)
{
    std::string picture;
    ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " draw-arrow 26 13 1 6 22 6 9 45", &picture), 0);
    EXPECT_EQ(picture, "..........................\n"
                       "...........##.............\n"
                       "...........#o##...........\n"
                       "...........#ooo##.........\n"
                       "...........#ooooo##.......\n"
                       "...........#ooooooo##.....\n"
                       ".###########ooooooooo##...\n"
                       "...........#oooooo###.....\n"
                       "...........#oooo##........\n"
                       "...........#o###..........\n"
                       "...........##.............\n"
                       "..........................\n"
                       "..........................\n");
}

// The link arrow of the map view: a 3-pixel line (black here), the head 9 pixels wide at 45
// degrees filled (red) and outlined with a 1-pixel pen of its own (blue), so that the thick
// line pen does not blunt it. The line's round end (a cross, three pixels across) shows
// beside the tip.
TEST(DrawArrow, LinkArrowOutlinedWithAThinPen)
{
    std::string picture;
    ASSERT_EQ(lvtest::RunCommand(lvtest::LvtoolPath() + " draw-arrow 30 13 1 6 26 6 9 45 3 1", &picture), 0);
    EXPECT_EQ(picture, "..............................\n"
                       "...............bb.............\n"
                       "...............bobb...........\n"
                       "...............booobb.........\n"
                       "...............booooobb.......\n"
                       ".##############booooooobb##...\n"
                       "###############booooooooobb#..\n"
                       ".##############boooooobbb##...\n"
                       "...............boooobb........\n"
                       "...............bobbb..........\n"
                       "...............bb.............\n"
                       "..............................\n"
                       "..............................\n");
}
