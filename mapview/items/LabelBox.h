// A label on the map: framed text on white with a pointer towards its anchor (a point's
// square or a waypoint's symbol), placed at one of nine positions around the anchor so
// that it avoids the labels already drawn.
#pragma once

#include <string>

#include "mapview/items/LabelList.h"
#include "mapview/items/LabelPlacement.h"
#include "platform/gui/DC.h"

class LabelBox {
public:
    // Between anchor and box, and the size of the pointer.
    static constexpr int kGap = 4;
    // Between text and frame.
    static constexpr int kMargin = 3;
    // Text and underline of a label marked as a link (a photo waypoint): blue.
    static constexpr COLORREF kLinkColor = 0xFF0000;

    // `borderWidth` is 1, or 2 for a selected item on screen; an underlined label is drawn
    // in the link colour.
    void Init(const CRect& anchor, std::wstring text, COLORREF color, int borderWidth, bool underline);

    // The rectangles at one position (0..8; any other counts as top right).
    LabelPlacement Layout(CDC& dc, int position) const;
    // The first position, in the order `preferred`, 2, 8, 0, 6, 1, 3, 5, 7, whose box (with
    // a gap around it) overlaps none of `placed` and lies inside `clip` (when given); else
    // the one inside with the fewest overlaps, the earliest on ties; else `preferred`.
    LabelPlacement Place(CDC& dc, int preferred, const CRect* clip, const LabelList& placed) const;
    // Draws the box, the text and (unless centred) the pointer; true when the box or the
    // text was drawn.
    bool Draw(CDC& dc, const LabelPlacement& placement) const;

private:
    CRect MeasureText(CDC& dc) const;
    LabelPlacement LayoutAt(const CRect& text, int position) const;

    CRect m_anchor;
    std::wstring m_text;
    COLORREF m_color = 0;
    int m_border = 1;
    bool m_underline = false;
};

// The position for the label of point `index` of a polyline that keeps it clear of the
// line: the quadrants that the up to three points before and after it lie in mark where
// the label should not go.
int PreferredLabelPosition(const CPoint* points, int count, int index);
