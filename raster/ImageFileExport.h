// Writing a composed image to a file in the format its extension names, under a temporary
// name beside it, renamed over the target only when complete.
#pragma once

#include <filesystem>
#include <string>

#include "core/services/IMapTileServer.h"

// False when the format is unknown or cannot hold the image even after a reduction to 256
// colours (Wu quantizer), or the file cannot be written; an existing file stays whole.
bool SaveImageFile(const TileBitmap& image, const std::wstring& path);

struct FIBITMAP;

// A FreeImage bitmap in the given FreeImage format, encoded in memory and written
// atomically: false when it cannot be encoded or written; an existing file stays whole.
bool SaveBitmapFile(FIBITMAP* bitmap, int format, const std::filesystem::path& path);

// A decoded image file as 24-bit pixels (any format ImageGuard reads, up to a map image's
// size); false when it cannot be read. For tests and tools.
bool LoadImageFile(const std::wstring& path, TileBitmap& image);
