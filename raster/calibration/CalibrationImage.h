// What the calibration view shows: an image that draws the visible part of itself at a
// zoom factor.
#pragma once

#include "platform/gui/DC.h"

class CalibrationImage {
public:
    virtual ~CalibrationImage() = default;
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
    virtual double GetMaxZoom() const = 0;
    virtual double GetMinZoom() const = 0;
    // Client pixel (cx, cy) shows image pixel ((scrollX + cx) / zoom, (scrollY + cy) / zoom);
    // only what meets `client` is drawn.
    virtual void Draw(CDC& dc, const CRect& client, int scrollX, int scrollY, double zoom) = 0;
};
