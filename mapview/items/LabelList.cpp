#include "mapview/items/LabelList.h"

#include <algorithm>
#include <cstddef>

namespace {

// Empty rectangles overlap nothing.
bool Overlap(const CRect& a, const CRect& b)
{
    return !a.IsRectEmpty() && !b.IsRectEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// The cell of a coordinate (arithmetic shift: negative ones go down).
int32_t Cell(int32_t v, int shift)
{
    return v >> shift;
}

// The cells a rectangle covers, its right and bottom edges left out.
struct CellSpan {
    int32_t x0, y0, x1, y1;
    int64_t Count() const { return (int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1); }
};

CellSpan SpanOf(const CRect& r, int shift)
{
    return {Cell(r.left, shift), Cell(r.top, shift), Cell(r.right - 1, shift), Cell(r.bottom - 1, shift)};
}

} // namespace

uint64_t LabelList::CellKey(int32_t cx, int32_t cy)
{
    return uint64_t(uint32_t(cx)) << 32 | uint32_t(cy);
}

void LabelList::Add(const CRect& rect)
{
    const auto index = static_cast<uint32_t>(m_rects.size());
    m_rects.push_back(rect);
    if (rect.IsRectEmpty())
        return; // overlaps nothing
    m_left.push_back(rect.left);
    m_top.push_back(rect.top);
    m_right.push_back(rect.right);
    m_bottom.push_back(rect.bottom);
    const CellSpan span = SpanOf(rect, kCellShift);
    if (span.Count() > kMaxCells) {
        m_large.push_back(index);
        return;
    }
    for (int32_t cy = span.y0; cy <= span.y1; ++cy) {
        for (int32_t cx = span.x0; cx <= span.x1; ++cx)
            m_cells[CellKey(cx, cy)].push_back(index);
    }
}

void LabelList::Clear()
{
    m_rects.clear();
    m_left.clear();
    m_top.clear();
    m_right.clear();
    m_bottom.clear();
    m_cells.clear();
    m_large.clear();
}

int LabelList::CountAll(const CRect& rect, int limit) const
{
    // Blocks of a fixed length the compiler vectorizes; the limit is looked at between them.
    constexpr size_t kBlock = 64;
    const size_t size = m_left.size();
    const int32_t* left = m_left.data();
    const int32_t* top = m_top.data();
    const int32_t* right = m_right.data();
    const int32_t* bottom = m_bottom.data();
    const int32_t qLeft = rect.left, qTop = rect.top, qRight = rect.right, qBottom = rect.bottom;
    int count = 0;
    size_t i = 0;
    for (; i + kBlock <= size && count < limit; i += kBlock) {
        int block = 0;
        for (size_t k = i; k < i + kBlock; ++k)
            block += (left[k] < qRight) & (qLeft < right[k]) & (top[k] < qBottom) & (qTop < bottom[k]);
        count += block;
    }
    for (; i < size && count < limit; ++i)
        count += (left[i] < qRight) & (qLeft < right[i]) & (top[i] < qBottom) & (qTop < bottom[i]);
    return std::min(count, limit);
}

int LabelList::CountOverlaps(const CRect& rect, int limit) const
{
    if (rect.IsRectEmpty() || limit <= 0)
        return 0;
    const CellSpan span = SpanOf(rect, kCellShift);
    // A query wider than the index, or over cells crowded enough that one pass over the
    // whole list is cheaper than the cells' lists.
    bool wide = span.Count() > int64_t(m_cells.size()) + kMaxCells;
    if (!wide) {
        size_t listed = m_large.size();
        for (int32_t cy = span.y0; cy <= span.y1 && !wide; ++cy) {
            for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
                const auto cell = m_cells.find(CellKey(cx, cy));
                if (cell != m_cells.end())
                    listed += cell->second.size();
            }
            wide = listed * 4 > m_left.size();
        }
    }
    if (wide)
        return CountAll(rect, limit);

    int count = 0;
    for (uint32_t i : m_large) {
        if (Overlap(m_rects[i], rect) && ++count >= limit)
            return count;
    }
    for (int32_t cy = span.y0; cy <= span.y1; ++cy) {
        for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
            const auto cell = m_cells.find(CellKey(cx, cy));
            if (cell == m_cells.end())
                continue;
            for (uint32_t i : cell->second) {
                const CRect& r = m_rects[i];
                // Both are not empty: the cells hold none, and the query was checked.
                if (!(r.left < rect.right && rect.left < r.right && r.top < rect.bottom &&
                      rect.top < r.bottom))
                    continue;
                // A rectangle in several cells counts once: in the cell holding the top-left
                // corner of the overlap.
                const int32_t ox = r.left > rect.left ? r.left : rect.left;
                const int32_t oy = r.top > rect.top ? r.top : rect.top;
                if (Cell(ox, kCellShift) == cx && Cell(oy, kCellShift) == cy && ++count >= limit)
                    return count;
            }
        }
    }
    return count;
}
