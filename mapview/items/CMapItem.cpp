/*
 * Gives items their default line drawing, in which one call can carry on from the last.
 */
#include "mapview/items/CMapItem.h"

#include "platform/gui/DC.h"

bool CMapItem::DrawPolyline(CDC& dc, IMapServer*, const CPoint* points, int count, bool continued)
{
    if (count <= 0)
        return false;
    if (continued) {
        dc.PolylineTo(points, count);
        return true;
    }
    if (count == 1) {
        dc.MoveTo(points[0]);
        dc.LineTo(points[0]);
        return true;
    }
    dc.Polyline(points, count);
    // Polyline leaves the current position alone, so it is set here.
    dc.MoveTo(points[count - 1]);
    return true;
}
