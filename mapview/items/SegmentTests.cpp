/*
 * Tests segments by their line parameters, kept as numerator and denominator so that nothing is
 * divided or rounded. The rectangle test builds on the segment test.
 */
#include "mapview/items/SegmentTests.h"

namespace {

// Whether num / den lies in [0, 1], without dividing (den is not 0).
bool InUnitInterval(double num, double den)
{
    // A negative den turns the comparisons round: -16 / -32 is 0.5 and passes as -32 <= -16 <= 0.
    return den > 0 ? num >= 0 && num <= den : num <= 0 && num >= den;
}

} // namespace

bool SegmentsCross(CPoint p1, CPoint p2, CPoint p3, CPoint p4)
{
    // Products of coordinate differences stay below 2^53, so every value is exact.
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    const double x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
    // For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and t and u are both -16: the segments meet at
    // their middles.
    const double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (d == 0)
        return false;
    const double t = (y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3);
    const double u = (y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1);
    return InUnitInterval(t, d) && InUnitInterval(u, d);
}

bool SegmentIntersectsRect(CPoint a, CPoint b, const CRect& rect)
{
    // A segment wholly inside crosses no edge, so the ends must be tested too.
    if (rect.PtInRect(a) || rect.PtInRect(b))
        return true;
    const CPoint tl(rect.left, rect.top), tr(rect.right, rect.top);
    const CPoint br(rect.right, rect.bottom), bl(rect.left, rect.bottom);
    return SegmentsCross(a, b, tl, tr) || SegmentsCross(a, b, tr, br) || SegmentsCross(a, b, br, bl) ||
           SegmentsCross(a, b, bl, tl);
}
