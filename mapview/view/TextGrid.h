// A text laid out as a grid: cells separated by tabs, rows by line feeds, measured and
// drawn column-aligned (the position marker's info box). A row with fewer cells than the
// widest row has empty cells at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Gdi.h"

class CDC;

class TextGrid {
public:
    TextGrid() = default;
    TextGrid(const TextGrid&) = delete;
    TextGrid& operator=(const TextGrid&) = delete;

    // False for a null text; an empty text makes no rows. A text ending with a line feed
    // has an empty last row.
    bool Parse(const wchar_t* text);
    void Reset();

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    // Null outside the grid.
    const std::wstring_view* GetCell(int row, int column) const;
    // A DrawText format per column (DT_RIGHT ...), 0 at first.
    void SetColumnFormat(int column, unsigned format);

    // Measuring sets rect's right and bottom to the grid's extent (an empty grid collapses
    // the rectangle to its top-left corner); drawing writes each non-empty cell into its
    // column, columns as wide as their widest cell, rows as high as the highest cell.
    bool Draw(CDC& dc, CRect& rect, bool measure) const;

private:
    std::wstring m_text;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<std::wstring_view> m_cells; // rows x columns
    std::vector<unsigned> m_formats;
};
