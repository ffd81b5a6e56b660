#include "mapview/items/LabelList.h"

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
    m_cells.clear();
    m_large.clear();
}

int LabelList::CountOverlaps(const CRect& rect, int limit) const
{
    int count = 0;
    if (rect.IsRectEmpty() || limit <= 0)
        return 0;
    for (uint32_t i : m_large) {
        if (Overlap(m_rects[i], rect) && ++count >= limit)
            return count;
    }
    const CellSpan span = SpanOf(rect, kCellShift);
    if (span.Count() > int64_t(m_cells.size()) + kMaxCells) {
        // A query wider than the index: every small rectangle once.
        for (size_t i = 0; i < m_rects.size(); ++i) {
            const CRect& r = m_rects[i];
            if (SpanOf(r, kCellShift).Count() <= kMaxCells && Overlap(r, rect) && ++count >= limit)
                return count;
        }
        return count;
    }
    for (int32_t cy = span.y0; cy <= span.y1; ++cy) {
        for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
            const auto cell = m_cells.find(CellKey(cx, cy));
            if (cell == m_cells.end())
                continue;
            for (uint32_t i : cell->second) {
                const CRect& r = m_rects[i];
                if (!Overlap(r, rect))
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
