// The pen makers of the Garmin styles and the copy of a packed device-independent bitmap
// (header, colour table and pixels in one block), the form in which styles keep icons and
// patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"

using PackedDib = std::vector<uint8_t>;

// Geometric pens of width w with round joins, and round end caps unless `flatCaps`.
std::unique_ptr<CPen> CreateSolidPen(int width, COLORREF colour, bool flatCaps);
// Dash 7w, gap 7w.
std::unique_ptr<CPen> CreateDashedPen(int width, COLORREF colour, bool flatCaps);
// Dash 1, gap 3w.
std::unique_ptr<CPen> CreateDottedPen(int width, COLORREF colour, bool flatCaps);

// A copy of 40 + 4 x (colours used) + (image size) bytes from the start of the bitmap;
// empty for none, or when the header's fields claim more bytes than `size` holds.
PackedDib CopyPackedDib(const uint8_t* dib, size_t size);

// The header of a packed bitmap; false when it holds fewer than 40 bytes.
bool ReadDibHeader(const PackedDib& dib, BITMAPINFOHEADER& header);
