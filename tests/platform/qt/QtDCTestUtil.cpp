/*
 * Reads a bitmap device context back pixel by pixel, so that tests can compare a drawing as text,
 * as the box around its ink or as a count. InkBox and CountNot scan the whole image against a
 * background colour; Picture stays within the area it is given.
 */
#include "platform/qt/QtDCTestUtil.h"

#include <algorithm>

namespace dctest {

std::string Picture(const CBitmapDC& dc, const CRect& area)
{
    std::string picture;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            picture += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'o' : '?';
        }
        picture += '\n';
    }
    return picture;
}

CRect InkBox(const CBitmapDC& dc, COLORREF background)
{
    const QImage* image = dc.GetImage();
    // Starts inside out, so the first ink pixel sets all four sides: one at (3, 4) gives 3, 4, 4,
    // 5, with right and bottom exclusive.
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            if (dc.GetPixel(x, y) == background)
                continue;
            box = CRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                        std::max(box.bottom, y + 1));
        }
    }
    return box.IsRectEmpty() ? CRect() : box;
}

int CountNot(const CBitmapDC& dc, COLORREF background)
{
    const QImage* image = dc.GetImage();
    int n = 0;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x)
            n += dc.GetPixel(x, y) != background;
    }
    return n;
}

} // namespace dctest
