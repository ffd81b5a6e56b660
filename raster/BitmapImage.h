// An image file loaded through FreeImage as the source of a map: 4, 8 and 24 bits per
// pixel are written, any other depth is handed on and refused by the creator. Optionally
// it hands out rectangles instead of lines, as sources that assemble their pixels do.
#pragma once

#include <memory>
#include <string>

#include "raster/MapCreator.h"

struct FIBITMAP;

namespace raster {

class BitmapImage : public MapCreator::Image {
public:
    ~BitmapImage() override;

    // The image of a file (its type told by its content, else by its name), or null. Paths
    // are the file system's (UTF-8) names.
    static std::unique_ptr<BitmapImage> Load(const std::string& path, std::string title, std::uint32_t scale);
    // Takes the bitmap over.
    BitmapImage(FIBITMAP* bitmap, std::string title, std::uint32_t scale);

    // Whether GetPart is offered (off unless set).
    void SetParts(bool parts) { m_parts = parts; }

    int GetHeight() const override;
    int GetWidth() const override;
    void GetTitle(char* buffer, std::size_t size) const override;
    int GetBitsPerPixel() const override;
    int GetColors() const override;
    void GetPalette(PaletteEntry* entries, int count) const override;
    const std::uint8_t* GetScanLine(int line) override;
    std::uint32_t GetScale() const override { return m_scale; }
    bool HasParts() const override { return m_parts; }
    std::unique_ptr<MapCreator::Image> GetPart(int left, int top, int right, int bottom) override;

private:
    struct Unload {
        void operator()(FIBITMAP* bitmap) const;
    };
    std::unique_ptr<FIBITMAP, Unload> m_bitmap;
    std::string m_title;
    std::uint32_t m_scale = 0;
    bool m_parts = false;
};

} // namespace raster
