// A bitmap: an image in memory that a memory device context draws into (CBitmapDC) and
// hands out. The image itself stays inside platform/qt.
#pragma once

#include <memory>

#include "platform/gui/Gdi.h"

class CBitmap {
public:
    struct Private;

    explicit CBitmap(std::unique_ptr<Private> p);
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    int GetWidth() const;
    int GetHeight() const;
    // The colour of a pixel, CLR_INVALID outside the bitmap.
    COLORREF GetPixel(int x, int y) const;

    // For platform/qt: the image.
    Private& GetPrivate() { return *m_p; }

private:
    std::unique_ptr<Private> m_p;
};
