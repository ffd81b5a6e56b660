// The area of a web-map download as the source of a Top50 map: either a composed image it
// owns, or the download's tile store, which it asks for one rectangle per map tile so that
// the whole area is never held at once.
#pragma once

#include <memory>
#include <string>

#include "raster/download/ITiledImage.h"
#include "raster/MapCreator.h"

class MapDownloadImage : public MapCreator::Image {
public:
    MapDownloadImage(TileBitmap image, int scale, std::wstring title);
    MapDownloadImage(ITiledImage& tiles, int width, int height, int scale, std::wstring title);

    int GetHeight() const override { return m_height; }
    int GetWidth() const override { return m_width; }
    void GetTitle(char* buffer, std::size_t size) const override;
    int GetBitsPerPixel() const override { return 24; }
    int GetColors() const override { return 0; }
    void GetPalette(PaletteEntry*, int) const override {}
    const std::uint8_t* GetScanLine(int line) override;
    std::uint32_t GetScale() const override { return static_cast<std::uint32_t>(m_scale); }
    bool HasParts() const override { return true; }
    std::unique_ptr<MapCreator::Image> GetPart(int left, int top, int right, int bottom) override;

private:
    ITiledImage* m_tiles = nullptr;
    TileBitmap m_image;
    int m_width = 0;
    int m_height = 0;
    int m_scale = 0;
    std::wstring m_title;
};
