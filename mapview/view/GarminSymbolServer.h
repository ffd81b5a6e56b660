// The 221 waypoint symbols of the built-in symbol strip, in the order of the waypoint
// symbol table, drawn transparently on screen and on printers.
#pragma once

#include <memory>

#include "mapview/items/MapSymbolServer.h"
#include "platform/gui/ImageList.h"

class GarminSymbolServer : public MapSymbolServer {
public:
    // Loads the strip; a server whose strip does not load holds no symbol and draws none.
    GarminSymbolServer();
    ~GarminSymbolServer() override;
    GarminSymbolServer(const GarminSymbolServer&) = delete;
    GarminSymbolServer& operator=(const GarminSymbolServer&) = delete;

    bool Draw(CDC* dc, int x, int y, int index) override;
    CSize* GetSymbolSize(CSize* out) override;
    int GetCount() const { return m_images.GetImageCount(); }

private:
    // Printers take no transparency: there each symbol goes on in two raster operations
    // from a copy holding every symbol over white (top half) and its mask, black where
    // opaque and white elsewhere (bottom half). Made on the first printed symbol.
    bool MakePrinterCopy(const CDC& printer);
    bool DrawOnPrinter(CDC& dc, int left, int top, int index);

    CImageList m_images;
    int m_width = 0;
    int m_height = 0;
    // The bitmap outlives the device context it is selected into.
    std::unique_ptr<CBitmap> m_printBitmap;
    std::unique_ptr<CDC> m_printDC;
};
