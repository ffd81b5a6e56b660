// The source of the small images that map items draw for waypoint symbols.
#pragma once

#include "platform/gui/DC.h"
#include "platform/gui/Gdi.h"

class MapSymbolServer {
public:
    virtual ~MapSymbolServer() = default;
    // Draws symbol `index` centred on (x, y); false, drawing nothing, for an index the
    // server does not hold.
    virtual bool Draw(CDC* dc, int x, int y, int index) = 0;
    // Width and height of a symbol, also written to `out` and returned.
    virtual CSize* GetSymbolSize(CSize* out) = 0;
};
