// Pixel arithmetic of the device contexts: colour conversions, the binary and ternary
// raster operations, and the hatch patterns, on 32-bit pixels 0xAARRGGBB.
#pragma once

#include <cstdint>

#include <QColor>
#include <QRgb>

#include "platform/gui/Gdi.h"

namespace platform::qt::detail {

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF ToColorRef(QRgb c)
{
    return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
               static_cast<uint8_t>(qBlue(c)));
}

// An opaque pixel of the colour.
inline uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// A binary raster operation (R2_BLACK ... R2_WHITE) of pen p over destination d; the code
// less one is the truth table over (pen, destination).
inline uint32_t Rop2(int rop, uint32_t p, uint32_t d)
{
    switch (rop) {
    case R2_COPYPEN:
        return p;
    case R2_XORPEN:
        return p ^ d;
    case R2_MERGEPEN:
        return p | d;
    case R2_MASKPEN:
        return p & d;
    default:
        break;
    }
    const unsigned table = static_cast<unsigned>(rop - 1) & 15;
    uint32_t r = 0;
    if (table & 8)
        r |= p & d;
    if (table & 4)
        r |= p & ~d;
    if (table & 2)
        r |= ~p & d;
    if (table & 1)
        r |= ~p & ~d;
    return r;
}

// A ternary raster operation (the middle byte of SRCCOPY and the others) of pattern p,
// source s and destination d.
inline uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0xBB:
        return ~s | d;
    case 0x5A:
        return p ^ d;
    case 0x66:
        return s ^ d;
    case 0xF0:
        return p;
    default:
        break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (code & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Whether a raster operation reads the source, or the pattern.
inline bool Rop3UsesSource(uint8_t code)
{
    return ((code >> 2) & 0x33) != (code & 0x33);
}
inline bool Rop3UsesPattern(uint8_t code)
{
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// The 8 x 8 hatch patterns; bit 0x80 is the left pixel of a row, and a pattern lies on the
// device origin.
inline bool HatchBit(int hatch, int x, int y)
{
    static const uint8_t kHatches[6][8] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
        {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // HS_CROSS
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
    };
    return (kHatches[hatch][y & 7] >> (7 - (x & 7))) & 1;
}

} // namespace platform::qt::detail
