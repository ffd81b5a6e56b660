// Pixels as a PNG in Base64 through FreeImage, kept apart because FreeImage.h defines the
// bitmap structures that platform/gui declares too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds width x height colours 0x00RRGGBB, rows from the top; written with 24 bits
// per pixel, or 32 (all opaque) with `keepDepth`. Standard Base64 with padding and without
// line breaks; empty when it cannot be encoded.
std::wstring EncodePngBase64(int width, int height, const std::vector<uint32_t>& pixels, bool keepDepth);
