// The program's built-in bitmap resources, by id: Windows bitmap files (BITMAPFILEHEADER,
// BITMAPINFOHEADER, palette, rows bottom-up).
#pragma once

#include <string_view>

// The waypoint symbols: 221 squares of 24 x 24 pixels side by side in the order of the
// waypoint symbol table, 8 bits per pixel, magenta (0xFF00FF) where transparent. Drawn by
// scripts/gen-symbol-strip.
constexpr int kWaypointSymbolsBitmap = 197;
// The same symbols drawn at 16 x 16 pixels, for lists.
constexpr int kSmallWaypointSymbolsBitmap = 196;

// False when the program holds no bitmap of that id.
bool FindBitmapResource(int id, std::string_view& data);
