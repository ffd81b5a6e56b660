// The rectangles of the labels and symbols already drawn in one pass over the map items,
// which new labels avoid. Indexed by a grid, so that placing thousands of labels does not
// test each against all the others.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gui/Gdi.h"

class LabelList {
public:
    void Add(const CRect& rect);
    void Clear();
    const std::vector<CRect>& GetRects() const { return m_rects; }
    bool IsEmpty() const { return m_rects.empty(); }

    // How many of the rectangles overlap `rect` (both sides strictly; an empty rectangle
    // overlaps nothing), counting no further than `limit`.
    int CountOverlaps(const CRect& rect, int limit) const;

private:
    static constexpr int kCellShift = 6; // cells of 64 x 64 pixels
    // A rectangle over more cells than this is kept apart and tested against every query.
    static constexpr int64_t kMaxCells = 64;

    static uint64_t CellKey(int32_t cx, int32_t cy);
    // Every non-empty rectangle once, tested without branches: where labels pile up (a
    // zoomed-out view of many waypoints) the cells hold nearly all of them.
    int CountAll(const CRect& rect, int limit) const;

    std::vector<CRect> m_rects;
    std::vector<int32_t> m_left, m_top, m_right, m_bottom;
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_cells;
    std::vector<uint32_t> m_large;
};
