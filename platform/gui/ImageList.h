// An image list: equal-sized images cut from bitmaps, a mask colour marking their
// transparent pixels, drawn onto any device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/DC.h"

constexpr unsigned ILD_NORMAL = 0;
constexpr unsigned ILD_TRANSPARENT = 1;

class CImageList {
public:
    bool Create(int cx, int cy);
    // Cuts the bitmap into images cx wide from the left, its pixels of the mask colour
    // transparent; returns the index of the first, -1 when it holds no whole image.
    int Add(const CBitmap& bitmap, COLORREF mask);
    int GetImageCount() const { return int(m_images.size()); }
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    // Draws image `index` with its top-left corner at the point; transparent pixels leave
    // the destination as it is.
    bool Draw(CDC& dc, int index, CPoint at, unsigned style = ILD_TRANSPARENT) const;

private:
    int m_cx = 0;
    int m_cy = 0;
    // Premultiplied 0xAARRGGBB, alpha 0 where transparent.
    std::vector<std::vector<uint32_t>> m_images;
};
