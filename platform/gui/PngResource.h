// PNG images built into the program, decoded into 32-bit DIB sections with premultiplied
// alpha, ready for AlphaBlend. The decoding itself comes from platform/qt, installed at
// start-up (tests install it too).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/DC.h"

// Decodes a PNG into rows of straight-alpha pixels 0xAARRGGBB, top-down; false when the
// bytes are no PNG it can read.
using PngDecoder = bool (*)(std::string_view png, int& width, int& height, std::vector<uint32_t>& pixels);

// Installs the decoder (null removes it) and returns the one it replaces.
PngDecoder SetPngDecoder(PngDecoder decoder);

// A DIB section made by `dc` holding the PNG, each colour of a pixel whose alpha is below
// 255 premultiplied as (c * a + 127) / 255. False, leaving `image` alone, when there is no
// decoder, the bytes do not decode or no bitmap can be made.
bool LoadPngResource(const CDC& dc, std::string_view png, std::unique_ptr<CBitmap>& image);

// The premultiplication alone, in place.
void PremultiplyAlpha(std::vector<uint32_t>& pixels);
