// The blocks of a TYP definition: bitmaps of 1 to 8 bits per pixel with 3-byte or 28-bit
// colours, labels by language, label styles, and the one-bit area and line patterns with
// the pens and brushes they become. Every read goes through a bounded cursor at an
// offset that moves past the block; false means the block ran past the end of the image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "garmin/render/GarminPens.h"
#include "model/binary/ByteCursor.h"
#include "platform/gui/Gdi.h"

// The copy of a definition's bitmap handed to the map analysis.
struct TypDefImage {
    uint8_t colourCount = 0;
    uint8_t colourKind = 0;
    uint8_t bitsPerPixel = 0; // point bitmaps; 0 for patterns
    PackedDib bitmap;
    std::wstring label;
};

// A point bitmap of w x h: an 8-bit bottom-up bitmap twice as high, the mask below the
// image. `out` is empty for a colour count of 0 (the block is then absent and `pos`
// stays) and for a bitmap without an opaque pixel.
bool DecodeTypBitmap(const model::binary::ByteCursor& c, uint64_t& pos, int width, int height, PackedDib& out,
                     TypDefImage* image);

// The label block in the code page; language 4 first, then 0, then any other.
bool ReadTypLabel(const model::binary::ByteCursor& c, uint64_t& pos, uint16_t codePage, std::wstring& label);

// The label-style block: `font` comes in as the base font and may change to none or one
// of the three sizes; `colour` takes the day label colour when the block gives one.
bool ReadTypLabelStyle(const model::binary::ByteCursor& c, uint64_t& pos, COLORREF& colour, CFont*& font,
                       CFont* smallFont, CFont* normalFont, CFont* largeFont);

// One-bit bottom-up bitmaps 32 pixels wide: 32 rows from 128 pattern bytes, or `rows`
// rows from 4 x rows bytes; file rows from the top, least significant bit leftmost.
PackedDib MakeTypAreaPattern(COLORREF colour1, COLORREF colour0, const uint8_t* bytes);
PackedDib MakeTypLinePattern(COLORREF colour1, COLORREF colour0, int rows, const uint8_t* bytes);

// Whether every pixel of a one-bit pattern has the same bit; `colour` is then its colour.
bool TypPatternSolidColour(const PackedDib& pattern, COLORREF& colour);
// A transparent line pattern whose columns are uniform, as a dashed pen of its height:
// null for any other pattern.
std::unique_ptr<CPen> TypPatternToPen(const PackedDib& pattern, bool transparent);
// A pattern brush of a one-bit pattern; with `mask`, of its mask (1 white, 0 black).
std::unique_ptr<CBrush> TypPatternBrush(const PackedDib& pattern, bool mask);

uint8_t ReverseBits(uint8_t byte);

// The bit of pixel (x, y), y counted from the top; false outside.
bool TypPatternBit(const PackedDib& pattern, int x, int y);
// Colours of a three-byte blue, green, red field.
COLORREF TypColour(const uint8_t* bgr);
