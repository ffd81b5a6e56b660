// The waypoint symbols as one strip, as the symbol combos and the point list show them.
#pragma once

#include <QImage>

#include "resources/Bitmaps.h"

// The strip of square symbols side by side (bitmap 197, 24 pixels; 196, 16 pixels), magenta
// made transparent; null when the resource is missing or unreadable.
QImage WaypointSymbolStrip(int bitmapId = kWaypointSymbolsBitmap);
