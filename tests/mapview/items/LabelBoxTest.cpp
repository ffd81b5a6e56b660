#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LabelBox.h"

using itemtest::ShapeRecordingDC;

namespace {

// A route point's square and a four-letter name: text 24 x 10 pixels.
const CRect kAnchor(100, 100, 115, 115);

LabelBox MakeBox(int border = 1, bool underline = false)
{
    LabelBox box;
    box.Init(kAnchor, L"ABCD", RGB(0, 128, 0), border, underline);
    return box;
}

} // namespace

TEST(LabelBox, NineLayoutsAroundTheAnchor)
{
    // Border 1: the box is the text grown by the margin, the outer rectangle the box; the
    // anchor's centre is (107, 107).
    struct Row {
        int position;
        CRect outer;
    };
    const Row rows[] = {
        {0, {68, 82, 98, 98}},   {1, {92, 80, 122, 96}},   {2, {117, 82, 147, 98}},
        {3, {66, 99, 96, 115}},  {4, {92, 99, 122, 115}},  {5, {119, 99, 149, 115}},
        {6, {68, 117, 98, 133}}, {7, {92, 119, 122, 135}}, {8, {117, 117, 147, 133}},
        {9, {117, 82, 147, 98}}, // out of range: top right
    };
    ShapeRecordingDC dc;
    const LabelBox box = MakeBox();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        const LabelPlacement p = box.Layout(dc, row.position);
        EXPECT_EQ(p.m_outer, row.outer);
        EXPECT_EQ(p.m_box, row.outer);
        EXPECT_EQ(p.m_text,
                  CRect(row.outer.left + 3, row.outer.top + 3, row.outer.left + 27, row.outer.top + 13));
    }

    // Border 2, underlined: the text sits 1 + 3 in from the outer rectangle's left and top;
    // the box gains a row for the underline.
    const LabelPlacement p = MakeBox(2, true).Layout(dc, 8);
    EXPECT_EQ(p.m_outer, CRect(117, 117, 149, 136));
    EXPECT_EQ(p.m_box, CRect(118, 118, 149, 136));
    EXPECT_EQ(p.m_text, CRect(121, 121, 145, 131));
}

TEST(LabelBox, PlaceAvoidsPlacedLabelsInOrder)
{
    ShapeRecordingDC dc;
    const LabelBox box = MakeBox();
    // A 1-pixel mark at the middle of a candidate overlaps that candidate alone.
    CRect marks[9];
    for (int position = 0; position < 9; ++position) {
        const CRect o = box.Layout(dc, position).m_outer;
        const int x = (o.left + o.right) / 2, y = (o.top + o.bottom) / 2;
        marks[position] = CRect(x, y, x + 1, y + 1);
    }
    struct Case {
        const char* what;
        int preferred;
        int counts[9]; // marks on each position
        int expected;
    };
    const Case cases[] = {
        {"preferred free", 5, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
        {"first free in the order", 5, {0, 0, 0, 0, 0, 1, 0, 0, 0}, 2},
        {"order 2, 8, 0, 6", 1, {1, 1, 1, 0, 0, 0, 0, 0, 1}, 6},
        {"last in the order", 3, {1, 1, 1, 1, 0, 1, 1, 0, 1}, 7},
        {"only the bottom free", 4, {1, 1, 1, 1, 1, 1, 1, 0, 1}, 7},
        {"all taken once: tie to the preferred", 5, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 5},
        {"fewest wins", 2, {2, 2, 2, 2, 0, 1, 2, 2, 2}, 5},
        {"tie goes by the order", 3, {2, 1, 2, 2, 0, 2, 1, 2, 2}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelList placed;
        for (int position = 0; position < 9; ++position) {
            for (int k = 0; k < c.counts[position]; ++k)
                placed.Add(marks[position]);
        }
        EXPECT_EQ(box.Place(dc, c.preferred, nullptr, placed).m_position, c.expected);
    }
}

TEST(LabelBox, PlaceKeepsInsideTheClipRectangle)
{
    ShapeRecordingDC dc;
    const LabelBox box = MakeBox();
    LabelList placed;
    // The right-hand side leaves the view: the first free one on the left is taken.
    const CRect clip(0, 0, 140, 400);
    EXPECT_EQ(box.Place(dc, 5, &clip, placed).m_position, 0);
    // A candidate inside with an overlap beats one outside without: the first in the order.
    placed.Add(CRect(0, 0, 102, 400));
    EXPECT_EQ(box.Place(dc, 2, &clip, placed).m_position, 0);
    // Every candidate outside: the preferred position, as laid out there.
    const CRect tiny(100, 100, 110, 110);
    const LabelPlacement q = box.Place(dc, 8, &tiny, LabelList());
    EXPECT_EQ(q.m_position, 8);
    EXPECT_EQ(q.m_outer, box.Layout(dc, 8).m_outer);
}

TEST(LabelBox, DrawsFrameTextAndPointer)
{
    const COLORREF green = RGB(0, 128, 0);
    // Pointer corners on the outer rectangle (L, T, R, B) = (200, 100, 230, 116), centre
    // (215, 108).
    struct Row {
        int position;
        std::vector<CPoint> pointer;
    };
    const Row rows[] = {
        {0, {{232, 118}, {228, 118}, {232, 114}}},
        {1, {{211, 116}, {215, 120}, {219, 116}}},
        {2, {{198, 118}, {198, 114}, {202, 118}}},
        {3, {{230, 104}, {234, 108}, {230, 112}}},
        {4, {}},
        {5, {{200, 104}, {200, 112}, {196, 108}}},
        {6, {{232, 98}, {232, 102}, {228, 98}}},
        {7, {{211, 100}, {215, 96}, {219, 100}}},
        {8, {{198, 98}, {202, 98}, {198, 102}}},
    };
    const LabelBox box = MakeBox();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        LabelPlacement p;
        p.m_position = row.position;
        p.m_outer = p.m_box = CRect(200, 100, 230, 116);
        p.m_text = CRect(203, 103, 227, 113);
        ShapeRecordingDC dc;
        dc.SetTextColor(RGB(1, 2, 3));
        EXPECT_TRUE(box.Draw(dc, p));
        ASSERT_EQ(dc.m_polygons.size(), row.pointer.empty() ? 1u : 2u);
        // The frame: inside the box, white, in the item's colour.
        const auto& frame = dc.m_polygons[0];
        EXPECT_EQ(frame.points, (std::vector<CPoint>{{200, 100}, {229, 100}, {229, 115}, {200, 115}}));
        EXPECT_TRUE(frame.stockWhiteBrush);
        EXPECT_EQ(frame.pen, green);
        EXPECT_EQ(frame.penWidth, 1);
        ASSERT_EQ(dc.m_texts.size(), 1u);
        EXPECT_EQ(dc.m_texts[0].text, L"ABCD");
        EXPECT_EQ(dc.m_texts[0].rect, p.m_text);
        EXPECT_EQ(dc.m_texts[0].color, green);
        if (!row.pointer.empty()) {
            EXPECT_EQ(dc.m_polygons[1].points, row.pointer);
            EXPECT_EQ(dc.m_polygons[1].brush, green);
            EXPECT_EQ(dc.m_polygons[1].penWidth, 0);
        }
        EXPECT_TRUE(dc.m_lines.empty());
        EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3)); // put back
    }
}

TEST(LabelBox, UnderlinedLabelIsBlueWithALineBelowTheText)
{
    ShapeRecordingDC dc;
    const LabelBox box = MakeBox(2, true);
    const LabelPlacement p = box.Layout(dc, 8);
    box.Draw(dc, p);
    ASSERT_EQ(dc.m_texts.size(), 1u);
    EXPECT_EQ(dc.m_texts[0].color, RGB(0, 0, 255));
    ASSERT_EQ(dc.m_lines.size(), 1u);
    EXPECT_EQ(dc.m_lines[0].first, CPoint(121, 131));
    EXPECT_EQ(dc.m_lines[0].second, CPoint(145, 131));
    // The frame keeps the item's colour and the border's width; the pointer is filled in
    // it, outlined in the text's blue.
    EXPECT_EQ(dc.m_polygons[0].pen, RGB(0, 128, 0));
    EXPECT_EQ(dc.m_polygons[0].penWidth, 2);
    EXPECT_EQ(dc.m_polygons[1].brush, RGB(0, 128, 0));
    EXPECT_EQ(dc.m_polygons[1].pen, RGB(0, 0, 255));
}

TEST(PreferredLabelPosition, AllSixteenMarks)
{
    // One neighbour in each quadrant a mark names: bit 0 upper left, 1 upper right, 2 lower
    // left, 3 lower right.
    const CPoint p(50, 50);
    const CPoint quadrant[4] = {{40, 45}, {60, 40}, {45, 60}, {58, 57}};
    const int expected[16] = {7, 8, 6, 7, 2, 5, 8, 8, 0, 2, 3, 6, 1, 2, 0, 7};
    for (int marks = 0; marks < 16; ++marks) {
        SCOPED_TRACE(marks);
        std::vector<CPoint> before, after;
        for (int bit = 0; bit < 4; ++bit) {
            if (marks & (1 << bit))
                (before.size() <= after.size() ? before : after).push_back(quadrant[bit]);
        }
        std::vector<CPoint> line = before;
        line.push_back(p);
        line.insert(line.end(), after.begin(), after.end());
        EXPECT_EQ(PreferredLabelPosition(line.data(), int(line.size()), int(before.size())), expected[marks]);
    }
}

TEST(PreferredLabelPosition, NeighboursOnTheAxesAndOutOfReach)
{
    struct Case {
        const char* what;
        std::vector<CPoint> line;
        int index;
        int expected;
    };
    const Case cases[] = {
        // Marks 10: both right-hand quadrants, so the label goes left.
        {"right-hand neighbours", {{50, 50}, {60, 50}, {70, 50}}, 0, 3},
        {"left-hand neighbours", {{30, 50}, {40, 50}, {50, 50}}, 2, 5},
        {"straight above", {{50, 30}, {50, 50}}, 1, 7},
        {"straight below", {{50, 50}, {50, 70}}, 0, 1},
        {"a neighbour on the point marks nothing", {{50, 50}, {50, 50}}, 1, 7},
        {"a vertical line through", {{50, 30}, {50, 50}, {50, 70}}, 1, 7},
        // The fourth point before lies out of reach.
        {"three either side only", {{10, 10}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}, 4, 7},
        {"a horizontal line through", {{30, 50}, {50, 50}, {70, 50}}, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PreferredLabelPosition(c.line.data(), int(c.line.size()), c.index), c.expected);
    }
}

TEST(LabelList, GridCountsAsTheWholeList)
{
    // Small, large and negative rectangles; queries of every size. Spread out, and piled up
    // as the labels of many waypoints in a zoomed-out view are.
    struct Layout {
        int spread, querySpread;
    };
    for (const Layout layout : {Layout{2000, 2200}, Layout{20, 60}}) {
        std::mt19937 random(45);
        auto rect = [&random](int spread, int size) {
            std::uniform_int_distribution<int> at(-spread, spread), extent(0, size);
            const int x = at(random), y = at(random);
            return CRect(x, y, x + extent(random), y + extent(random));
        };
        LabelList list;
        std::vector<CRect> all;
        for (int i = 0; i < 3000; ++i) {
            const CRect r = i % 100 == 0 ? rect(3000, 4000) : rect(layout.spread, 120);
            list.Add(r);
            all.push_back(r);
        }
        for (int q = 0; q < 500; ++q) {
            const CRect query = q % 50 == 0 ? rect(3000, 6000) : rect(layout.querySpread, 300);
            int expected = 0;
            for (const CRect& r : all) {
                if (!r.IsRectEmpty() && !query.IsRectEmpty() && r.left < query.right &&
                    query.left < r.right && r.top < query.bottom && query.top < r.bottom)
                    ++expected;
            }
            ASSERT_EQ(list.CountOverlaps(query, 1 << 30), expected) << layout.spread << " " << q;
            ASSERT_EQ(list.CountOverlaps(query, 2), std::min(expected, 2)) << layout.spread << " " << q;
        }
        EXPECT_EQ(list.GetRects().size(), all.size());
    }
}
