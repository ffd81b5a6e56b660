// Intersection tests of integer segments in client pixels, for the arrows and dots along
// lines.
#pragma once

#include "platform/gui/Gdi.h"

// Whether the segments p1-p2 and p3-p4 meet, their ends included. Parallel segments never
// count, even when they overlap. Exact for coordinates within ±2^24 pixels.
bool SegmentsCross(CPoint p1, CPoint p2, CPoint p3, CPoint p4);

// Whether the segment a-b touches the rectangle: an end inside it (right and bottom edges
// excluded) or a crossing of one of its four edges.
bool SegmentIntersectsRect(CPoint a, CPoint b, const CRect& rect);
