// A bitmap a memory device context draws into: a compatible bitmap (opaque pixels) or a
// 32-bit top-down DIB section whose pixels the program also writes directly (premultiplied
// alpha, 0xAARRGGBB in a 32-bit word). Made by a device context (CDC::CreateCompatibleBitmap,
// CDC::CreateDIBSection); the pixels live in platform/qt.
#pragma once

#include <cstdint>

#include "platform/gui/Gdi.h"

class CBitmap : public CGdiObject {
public:
    CBitmap() : CGdiObject(Kind::Bitmap) {}
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The colour of a pixel, CLR_INVALID outside the bitmap.
    virtual COLORREF GetPixel(int x, int y) const = 0;
    // The rows of a DIB section, GetWidth() words each; null for a compatible bitmap.
    virtual uint32_t* GetBits() = 0;
};
