// A clipping region in device pixels: polygons combined with each other; platform/qt turns
// it into pixels.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"

class CRgn {
public:
    // A polygon (combine RGN_COPY) or the combination of two regions.
    struct Node {
        int combine = RGN_COPY;
        std::vector<CPoint> polygon;
        int fillMode = ALTERNATE;
        std::shared_ptr<const Node> a, b;
    };

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // This region becomes a combined with b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, or
    // RGN_COPY of a); ERROR when either is empty.
    int CombineRgn(const CRgn& a, const CRgn& b, int mode);

    // Null for a region never made.
    const std::shared_ptr<const Node>& GetRoot() const { return m_root; }

private:
    std::shared_ptr<const Node> m_root;
};
