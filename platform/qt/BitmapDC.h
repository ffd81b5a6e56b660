// A memory device context that owns the bitmap it draws into.
#pragma once

#include <memory>

#include "platform/gui/Gdi.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/QtDC.h"

class CBitmapDC : public CQtDC {
public:
    // A bitmap of width x height pixels in the format of the screen, filled with the
    // background colour; the mapping mode is taken from `reference` when given. When the
    // bitmap cannot be made (a size of 0 or one too large for memory) the device context
    // holds none: IsValid() is false and drawing does nothing.
    CBitmapDC(int width, int height, const CDC* reference, COLORREF background);
    ~CBitmapDC() override;
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    using CQtDC::GetPixel;

    bool IsValid() const;
    // Hands the bitmap to the caller; the device context then holds none. Null when it
    // held none.
    std::unique_ptr<CBitmap> DetachBitmap();
    // The colour of a pixel of the bitmap, CLR_INVALID outside it or without a bitmap.
    COLORREF GetPixel(int x, int y) const;
    // The bitmap's image, null without one.
    const QImage* GetImage() const;

private:
    std::unique_ptr<CQtBitmap> m_bitmap;
};
