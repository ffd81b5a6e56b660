// Where a label box stands: one of nine positions around its anchor and the rectangles
// laid out there.
#pragma once

#include "platform/gui/Gdi.h"

// Positions around the anchor.
enum LabelPosition : int {
    kLabelTopLeft = 0,
    kLabelTop = 1,
    kLabelTopRight = 2,
    kLabelLeft = 3,
    kLabelCentre = 4,
    kLabelRight = 5,
    kLabelBottomLeft = 6,
    kLabelBottom = 7,
    kLabelBottomRight = 8,
};

struct LabelPlacement {
    int m_position = kLabelTopRight;
    // The box with the outer half of its frame: what hit tests and other labels see.
    CRect m_outer;
    CRect m_box;
    CRect m_text;
};
