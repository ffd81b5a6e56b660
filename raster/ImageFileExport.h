// Writing a composed image to a file in the format its extension names, under a temporary
// name beside it, renamed over the target only when complete.
#pragma once

#include <string>

#include "core/services/IMapTileServer.h"

// False when the format is unknown or cannot hold the image even after a reduction to 256
// colours (Wu quantizer), or the file cannot be written; an existing file stays whole.
bool SaveImageFile(const TileBitmap& image, const std::wstring& path);

// A decoded image file as 24-bit pixels (any format FreeImage reads); false when it cannot
// be read. For tests and tools.
bool LoadImageFile(const std::wstring& path, TileBitmap& image);
