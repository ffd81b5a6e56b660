// Device contexts over a bitmap of their own, for pictures drawn without a window (the
// samples of the Garmin map key). The maker comes from platform/qt, installed at start-up
// (tests and tools install it too).
#pragma once

#include <memory>

#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"

class CMemoryBitmapDC {
public:
    virtual ~CMemoryBitmapDC() = default;
    virtual CDC* GetDC() = 0;
    // Hands the bitmap to the caller; the device context then holds none.
    virtual std::unique_ptr<CBitmap> DetachBitmap() = 0;
};

// A width x height bitmap filled with the background colour, with a device context over it.
using BitmapDCMaker = std::unique_ptr<CMemoryBitmapDC> (*)(int width, int height, COLORREF background);

// Installs the maker (null removes it) and returns the one it replaces.
BitmapDCMaker SetBitmapDCMaker(BitmapDCMaker maker);

// Null when no maker is installed or the bitmap cannot be made.
std::unique_ptr<CMemoryBitmapDC> MakeBitmapDC(int width, int height, COLORREF background);
