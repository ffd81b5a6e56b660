/*
 * Measures, places and draws one framed label beside its anchor. Init comes first; Place then
 * tries positions through LayoutAt and counts overlaps with the rectangles already listed, and
 * Draw paints the placement it is handed without computing it again. PreferredLabelPosition stands
 * apart: it reads the neighbouring points of a polyline to suggest a position.
 */
#include "mapview/items/LabelBox.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Candidate positions after the preferred one.
constexpr int kOrder[8] = {kLabelTopRight, kLabelBottomRight, kLabelTopLeft, kLabelBottomLeft,
                           kLabelTop,      kLabelLeft,        kLabelRight,   kLabelBottom};

bool Contains(const CRect& outer, const CRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

void LabelBox::Init(const CRect& anchor, std::wstring text, COLORREF color, int borderWidth, bool underline)
{
    m_anchor = anchor;
    m_text = std::move(text);
    m_color = color;
    m_border = std::max(borderWidth, 1);
    m_underline = underline;
}

CRect LabelBox::MeasureText(CDC& dc) const
{
    CRect text;
    // Only measures, in the font selected now, so Draw needs the same font selected. DT_NOPREFIX
    // keeps an & in the text as a character and must match in both calls.
    dc.DrawText(m_text, text, DT_CALCRECT | DT_NOPREFIX);
    text.left = 0;
    text.top = 0;
    return text;
}

LabelPlacement LabelBox::Layout(CDC& dc, int position) const
{
    return LayoutAt(MeasureText(dc), position);
}

LabelPlacement LabelBox::LayoutAt(const CRect& text, int position) const
{
    if (position < 0 || position > 8)
        position = kLabelTopRight;
    const int w = m_border;
    LabelPlacement out;
    out.m_position = position;
    out.m_text = text;
    // Laid out around a text at the origin, then shifted. A text of 40 x 16 without underline and
    // with border 1 gives box and outer rectangle alike, -3 to 43 by -3 to 19; border 2 makes the
    // outer one -4 to 44 by -4 to 20.
    out.m_box = CRect(text.left - kMargin - (w - 1) / 2, text.top - kMargin - (w - 1) / 2,
                      text.right + kMargin + w / 2, text.bottom + kMargin + w / 2 + (m_underline ? 1 : 0));
    out.m_outer = CRect(out.m_box.left - w / 2, out.m_box.top - w / 2, out.m_box.right + (w - 1) / 2,
                        out.m_box.bottom + (w - 1) / 2);

    const int a = kGap, h = kGap / 2;
    const CRect& anchor = m_anchor;
    const int cx = (anchor.left + anchor.right) / 2, cy = (anchor.top + anchor.bottom) / 2;
    const int width = out.m_outer.Width(), height = out.m_outer.Height();
    // Positions count row by row from the top left, with 4 the centre. Corners keep half the gap
    // on both axes, sides the whole gap on one. For an anchor of 100 to 110 by 50 to 60 and an
    // outer size of 46 x 22, position 2 starts at x = 110 + 2 = 112, y = 50 - 2 - 22 = 26.
    const int column[9] = {anchor.left - h - width, cx - width / 2, anchor.right + h,
                           anchor.left - a - width, cx - width / 2, anchor.right + a,
                           anchor.left - h - width, cx - width / 2, anchor.right + h};
    const int row[9] = {anchor.top - h - height, anchor.top - a - height, anchor.top - h - height,
                        cy - height / 2,         cy - height / 2,         cy - height / 2,
                        anchor.bottom + h,       anchor.bottom + a,       anchor.bottom + h};
    const int dx = column[position] - out.m_outer.left, dy = row[position] - out.m_outer.top;
    out.m_text.OffsetRect(dx, dy);
    out.m_box.OffsetRect(dx, dy);
    out.m_outer.OffsetRect(dx, dy);
    return out;
}

LabelPlacement LabelBox::Place(CDC& dc, int preferred, const CRect* clip, const LabelList& placed) const
{
    const CRect text = MeasureText(dc);
    int best = -1;
    int fewest = INT_MAX;
    LabelPlacement bestPlacement;
    for (int i = -1; i < 8; ++i) {
        const int position = i < 0 ? preferred : kOrder[i];
        if (i >= 0 && position == preferred)
            continue;
        LabelPlacement candidate = LayoutAt(text, position);
        CRect grown = candidate.m_outer;
        grown.InflateRect(kGap, kGap);
        if (clip && !Contains(*clip, grown))
            continue; // outside: worse than any overlap
        // Only fewer overlaps than the best so far can matter.
        const int count = placed.CountOverlaps(grown, fewest);
        if (count == 0)
            return candidate;
        // Counting stops at `fewest`, so an equal candidate is not smaller and the earlier
        // position stays: overlaps of 3, 1 and 1 choose the second.
        if (count < fewest) {
            fewest = count;
            best = position;
            bestPlacement = candidate;
        }
    }
    // When no position fits inside the clip, the preferred one is used although it reaches out.
    return best >= 0 ? bestPlacement : LayoutAt(text, preferred);
}

bool LabelBox::Draw(CDC& dc, const LabelPlacement& placement) const
{
    const COLORREF textColor = m_underline ? kLinkColor : m_color;
    const COLORREF oldText = dc.SetTextColor(textColor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    CPen frame;
    frame.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER | PS_ENDCAP_SQUARE, m_border, m_color);
    CPen* oldPen = dc.SelectObject(&frame);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    const CRect& box = placement.m_box;
    // The frame runs along the box's last column and row, inside it.
    const CPoint corners[4] = {{box.left, box.top},
                               {box.right - 1, box.top},
                               {box.right - 1, box.bottom - 1},
                               {box.left, box.bottom - 1}};
    const bool boxDrawn = dc.Polygon(corners, 4);

    CRect text = placement.m_text;
    const bool textDrawn = dc.DrawText(m_text, text, DT_NOPREFIX) != 0;

    // A width of 0 means one pixel in GDI. This pen also outlines the pointer below, so an
    // underlined label's pointer has a link-coloured edge around the item's colour.
    CPen thin(PS_SOLID, 0, textColor);
    dc.SelectObject(&thin);
    if (m_underline) {
        dc.MoveTo(CPoint(placement.m_text.left, placement.m_text.bottom));
        dc.LineTo(CPoint(placement.m_text.right, placement.m_text.bottom));
    }

    if (placement.m_position != kLabelCentre) {
        const CRect& o = placement.m_outer;
        const int cx = (o.left + o.right) / 2, cy = (o.top + o.bottom) / 2;
        constexpr int b = 4, g = 2;
        const int L = o.left, T = o.top, R = o.right, B = o.bottom;
        // Indexed by position, with the triangle on the side facing the anchor. At the top
        // position its tip lies at B + 4, the anchor's top edge, since the gap is 4 too. The
        // centre's entry is empty and is skipped above.
        const CPoint pointers[9][3] = {
            {{R + g, B + g}, {R - g, B + g}, {R + g, B - g}},
            {{cx - b, B}, {cx, B + b}, {cx + b, B}},
            {{L - g, B + g}, {L - g, B - g}, {L + g, B + g}},
            {{R, cy - b}, {R + b, cy}, {R, cy + b}},
            {},
            {{L, cy - b}, {L, cy + b}, {L - b, cy}},
            {{R + g, T - g}, {R + g, T + g}, {R - g, T - g}},
            {{cx - b, T}, {cx, T - b}, {cx + b, T}},
            {{L - g, T - g}, {L + g, T - g}, {L - g, T + g}},
        };
        CBrush fill(m_color);
        CBrush* previousBrush = dc.SelectObject(&fill);
        dc.Polygon(pointers[placement.m_position], 3);
        dc.SelectObject(previousBrush);
    }

    dc.SelectObject(oldPen);
    if (oldBrush && oldBrush->GetKind() == CGdiObject::Kind::Brush)
        dc.SelectObject(static_cast<CBrush*>(oldBrush));
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    return boxDrawn || textDrawn;
}

int PreferredLabelPosition(const CPoint* points, int count, int index)
{
    // By the quadrants taken: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
    static constexpr int kPositions[16] = {7, 8, 6, 7, 2, 5, 8, 8, 0, 2, 3, 6, 1, 2, 0, 7};
    if (!points || index < 0 || index >= count)
        return kPositions[0];
    const CPoint p = points[index];
    unsigned marks = 0;
    for (int i = std::max(index - 3, 0); i <= std::min(index + 3, count - 1); ++i) {
        const CPoint n = points[i];
        // Skips the point itself and its duplicates, which would otherwise mark all four
        // quadrants.
        if (n == p)
            continue;
        // A neighbour straight to the left marks both left quadrants, 0101. With another at the
        // upper right, 0010, the marks become 0111 = 7, and kPositions[7] is 8, bottom right, the
        // one quadrant still free.
        unsigned bits = n.x < p.x ? 0b0101u : n.x > p.x ? 0b1010u : 0b1111u;
        if (n.y < p.y)
            bits &= 0b0011u;
        else if (n.y > p.y)
            bits &= 0b1100u;
        marks |= bits;
    }
    return kPositions[marks];
}
