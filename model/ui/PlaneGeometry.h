// Hit and intersection tests on window pixels, and the clamping of a geographic point.
#pragma once

#include "platform/gui/Gdi.h"

// +1 when p3 lies to the left of the line p1 -> p2 in the window's coordinates (y down:
// clockwise on screen), -1 otherwise, collinear points included. Exact (64-bit products).
int Orientation(CPoint p1, CPoint p2, CPoint p3);

// Whether the segments p1-p2 and p3-p4 cross or touch. Collinear overlapping segments
// count as not crossing.
bool SegmentsIntersect(CPoint p1, CPoint p2, CPoint p3, CPoint p4);

// A point in window pixels with fractions.
struct PointD {
    double x = 0;
    double y = 0;
};

// The foot of the perpendicular from `point` onto the line a-b. False when it lies farther
// than `maxDistance` from the point, or off the segment: when the distances from the foot
// to a and to b add up to more than 0.5 pixel over the segment's length (so a point just
// beyond an end, near the line's extension, misses).
bool PerpendicularFoot(PointD point, PointD a, PointD b, double maxDistance, PointD& foot);
// The same on integer points; the foot, when wanted, is truncated to integers.
bool PerpendicularFootInt(CPoint point, CPoint a, CPoint b, int maxDistance, CPoint* foot = nullptr);

// Whether `point` is within `maxDistance` of the polyline: for a single point, within the
// radius of it; otherwise on the first segment for which PerpendicularFootInt succeeds,
// whose foot is given out. False for no points.
bool HitPolyline(CPoint point, const CPoint* points, int count, int maxDistance, CPoint* hit = nullptr);

// The bounding rectangle of the points {smallest x, smallest y, largest x, largest y}, and
// whether `point` lies in it, the right and bottom edges left out. False for no points.
bool PolylineBounds(const CPoint* points, int count, CPoint point, CRect* bounds = nullptr);

// Whether (x, y) lies inside the polygon (closed from the last point to the first) by the
// even-odd rule: false outside its bounding rectangle as PolylineBounds sees it; else the
// edges crossing the horizontal ray to the right of the point are counted, an edge only
// when one end's y is greater than the ray's and the other's is not, so that a ray
// through a vertex counts it once where the boundary crosses the ray and not at all
// where it only touches it.
bool PointInPolygon(const CPoint* points, int count, int x, int y);
// Whether every test point lies inside the polygon as PointInPolygon sees it; true for no
// test points.
bool PolygonContainsAll(const CPoint* polygon, int count, const CPoint* tests, int testCount);

// |dx| <= tx, |dy| <= ty and dx^2 + dy^2 <= tx * ty.
bool IsWithinTolerance(CPoint p1, CPoint p2, int tx, int ty);
// |dx| <= r, |dy| <= r and dx^2 + dy^2 <= r^2.
bool IsWithinRadius(CPoint p1, CPoint p2, int r);

// Brings a position in degrees into range: NaN (and an infinite longitude) becomes 0, the latitude is clamped
// to -90..90, a longitude outside [-180, 180) is moved by whole turns into it (180 becomes -180, -540 becomes
// -180).
void ClampGeoPoint(double& lat, double& lon);
