// The waypoint symbols as one strip, as the symbol combos and the point list show them.
#pragma once

#include <QImage>

// The strip of square symbols side by side, magenta made transparent; null when the
// resource is missing or unreadable.
QImage WaypointSymbolStrip();
