// A server whose client positions are a fixed projection onto a plane followed by the
// view's scale and offset. Items keep the plane coordinates of long lines between paints:
// panning and zooming then cost no projection, only the cheap step to pixels.
#pragma once

#include <cstdint>

#include "platform/gui/Gdi.h"

class IPlaneProjection {
public:
    // Changes whenever the projection or its window changes, so that plane coordinates
    // kept under another key are projected again. Never 0.
    virtual uint64_t GetPlaneKey() const = 0;
    // The plane coordinates of `count` longitude, latitude pairs into `xy` (x, y pairs);
    // NaN for a position that does not project. Safe from two threads at once.
    virtual void ToPlane(const double* lonLat, int count, double* xy) const = 0;
    // GeoToClientPts from the coordinates ToPlane gave, under the current view.
    virtual int PlaneToClientPts(const double* xy, int count, CPoint* out, bool* converted) const = 0;

protected:
    ~IPlaneProjection() = default;
};
