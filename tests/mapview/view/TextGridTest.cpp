/*
 * Checks how TextGrid splits tab and newline separated text into cells, measures them and draws
 * them in aligned columns. TextDC stands in for a real device context: its fixed character size
 * makes the column widths computable by hand, and it keeps what was drawn for comparison. A grid
 * is parsed first, then drawn with true to get its size into the rectangle, then with false to put
 * out the text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/view/TextGrid.h"
#include "platform/gui/DC.h"

namespace {

// Measures text as 7 pixels a character and 12 high, and records what it draws.
class TextDC : public CDC {
public:
    CPoint MoveTo(CPoint point) override { return point; }
    CPoint GetCurrentPosition() const override { return CPoint(); }
    bool LineTo(CPoint) override { return true; }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen* pen) override { return pen; }
    CBrush* SelectObject(CBrush* brush) override { return brush; }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override
    {
        // Measuring moves only the right and bottom edges and records nothing, so m_drawn holds
        // just the real output.
        if (format & DT_CALCRECT) {
            rect.right = rect.left + 7 * static_cast<int>(text.size());
            rect.bottom = rect.top + 12;
        } else {
            // The text is copied because a string_view does not own its characters.
            m_drawn.push_back({std::wstring(text), rect, format});
        }
        return 12;
    }

    struct Drawn {
        std::wstring text;
        CRect rect;
        unsigned format;
    };
    std::vector<Drawn> m_drawn;
};

} // namespace

TEST(TextGrid, TwoRowsLineUpInColumns)
{
    TextGrid grid;
    ASSERT_TRUE(grid.Parse(L"Lat\t47.5\nLongitude\t-122.25"));
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(*grid.GetCell(1, 0), L"Longitude");
    EXPECT_EQ(*grid.GetCell(0, 1), L"47.5");
    EXPECT_EQ(grid.GetCell(2, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 2), nullptr);
    grid.SetColumnFormat(1, DT_RIGHT);

    TextDC dc;
    CRect rect(100, 50, 0, 0);
    ASSERT_TRUE(grid.Draw(dc, rect, true));
    // Each column is as wide as its widest cell: "Longitude" has 9 characters, 63 pixels, and
    // "-122.25" has 7, 49 pixels. The top left corner stays put.
    EXPECT_EQ(rect, CRect(100, 50, 100 + 63 + 49, 50 + 24));
    ASSERT_TRUE(grid.Draw(dc, rect, false));
    // Cells are drawn row by row, so 1 and 3 are the values and 2 is "Longitude".
    ASSERT_EQ(dc.m_drawn.size(), 4u);
    // Values in a column 49 wide from x = 163, right-aligned: their right edges agree.
    EXPECT_EQ(dc.m_drawn[1].rect, CRect(163, 50, 212, 62));
    EXPECT_EQ(dc.m_drawn[3].rect, CRect(163, 62, 212, 74));
    EXPECT_EQ(dc.m_drawn[1].format, DT_RIGHT);
    EXPECT_EQ(dc.m_drawn[2].rect, CRect(100, 62, 163, 74));
    EXPECT_EQ(dc.m_drawn[2].format, 0u);
}

TEST(TextGrid, UnevenRowsAndEdges)
{
    struct Case {
        const wchar_t* text;
        int rows, columns;
        std::vector<std::wstring> cells; // row by row
    };
    // The widest row sets the column count for all rows. A newline at the end opens one more row
    // of empty cells, so "a\tb\n" has 2 rows.
    const Case cases[] = {
        // A short row's missing cells are empty, not copies of its last cell.
        {L"a\tb\tc\nd", 2, 3, {L"a", L"b", L"c", L"d", L"", L""}},
        {L"a\tb\n", 2, 2, {L"a", L"b", L"", L""}},
        {L"\t\n", 2, 2, {L"", L"", L"", L""}},
        {L"one", 1, 1, {L"one"}},
        {L"", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells.size());
        TextGrid grid;
        ASSERT_TRUE(grid.Parse(c.text));
        ASSERT_EQ(grid.GetRowCount(), c.rows);
        ASSERT_EQ(grid.GetColumnCount(), c.columns);
        std::vector<std::wstring> cells;
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col)
                cells.emplace_back(*grid.GetCell(r, col));
        EXPECT_EQ(cells, c.cells);
    }
    TextGrid grid;
    ASSERT_TRUE(grid.Parse(L"a\tb\tc\nd"));
    TextDC dc;
    CRect rect(0, 0, 0, 0);
    grid.Draw(dc, rect, false);
    EXPECT_EQ(dc.m_drawn.size(), 4u); // empty cells are skipped

    // Null is refused and also clears the 2 rows parsed before, whereas empty text is accepted as
    // a grid without cells.
    EXPECT_FALSE(grid.Parse(nullptr));
    EXPECT_EQ(grid.GetRowCount(), 0);
    ASSERT_TRUE(grid.Parse(L""));
    CRect measured(10, 20, 300, 400);
    // With nothing to measure, the rectangle shrinks to its top left corner whatever size it came
    // with.
    ASSERT_TRUE(grid.Draw(dc, measured, true));
    EXPECT_EQ(measured, CRect(10, 20, 10, 20));
}
