/*
 * Cuts one string into a rectangular table of views and lays that table out with a device context.
 * Parse goes over the text twice, first to learn the size of the table and then to fill it. The
 * cells point into m_text, so the string must stay unchanged for as long as they are in use. Draw
 * works out column widths and row height afresh on each call, so measuring and drawing agree only
 * if the same font is selected for both.
 */
#include "mapview/view/TextGrid.h"

#include <algorithm>

#include "platform/gui/DC.h"

void TextGrid::Reset()
{
    m_text.clear();
    m_rows = 0;
    m_columns = 0;
    m_cells.clear();
    m_formats.clear();
}

bool TextGrid::Parse(const wchar_t* text)
{
    Reset();
    if (!text)
        return false;
    m_text = text;
    if (m_text.empty())
        return true;

    // A row has one cell more than it has tabs, so the count starts at 1. The text "a", tab, "b",
    // line feed, "c" gives 2 rows and 2 columns, the last cell staying empty.
    int cells = 1;
    for (size_t i = 0; i <= m_text.size(); ++i) {
        const wchar_t c = i < m_text.size() ? m_text[i] : L'\0';
        if (c == L'\t') {
            ++cells;
        } else if (c == L'\n' || c == L'\0') {
            ++m_rows;
            m_columns = std::max(m_columns, cells);
            cells = 1;
        }
    }
    m_cells.assign(size_t(m_rows) * size_t(m_columns), std::wstring_view());
    m_formats.assign(size_t(m_columns), 0);

    const std::wstring_view all(m_text);
    size_t start = 0;
    int row = 0, column = 0;
    for (size_t i = 0; i <= m_text.size(); ++i) {
        const wchar_t c = i < m_text.size() ? m_text[i] : L'\0';
        if (c != L'\t' && c != L'\n' && c != L'\0')
            continue;
        // After a final line feed, start equals the text's size; substr accepts that position and
        // yields an empty cell.
        m_cells[size_t(row) * size_t(m_columns) + size_t(column)] = all.substr(start, i - start);
        start = i + 1;
        if (c == L'\t') {
            ++column;
        } else {
            ++row;
            column = 0;
        }
    }
    return true;
}

// The pointer goes into m_cells and is good until the next Parse or Reset.
const std::wstring_view* TextGrid::GetCell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    return &m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

// Parse sets the formats back to 0, so they have to be set after it; a column outside the grid is
// ignored.
void TextGrid::SetColumnFormat(int column, unsigned format)
{
    if (column >= 0 && column < m_columns)
        m_formats[size_t(column)] = format;
}

bool TextGrid::Draw(CDC& dc, CRect& rect, bool measure) const
{
    if (m_columns == 0 && m_rows == 0) {
        if (measure) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        return true;
    }
    std::vector<int> widths(size_t(m_columns), 0);
    int height = 0;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const std::wstring_view& cell = *GetCell(r, c);
            if (cell.empty())
                continue;
            CRect extent(0, 0, 0, 0);
            // DT_CALCRECT only enlarges the rectangle to fit the text and draws nothing.
            dc.DrawText(cell, extent, DT_CALCRECT);
            widths[size_t(c)] = std::max(widths[size_t(c)], extent.Width());
            height = std::max(height, extent.Height());
        }
    }
    if (measure) {
        int width = 0;
        for (int w : widths)
            width += w;
        rect.right = rect.left + width;
        rect.bottom = rect.top + m_rows * height;
        return true;
    }
    for (int r = 0; r < m_rows; ++r) {
        // Columns follow each other without a gap: with widths 30 and 50 the second starts at left
        // + 30.
        int x = rect.left;
        for (int c = 0; c < m_columns; ++c) {
            const std::wstring_view& cell = *GetCell(r, c);
            const int width = widths[size_t(c)];
            if (!cell.empty()) {
                CRect box(x, rect.top + r * height, x + width, rect.top + (r + 1) * height);
                dc.DrawText(cell, box, m_formats[size_t(c)]);
            }
            x += width;
        }
    }
    return true;
}
