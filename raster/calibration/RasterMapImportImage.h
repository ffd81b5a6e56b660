// An image file to be calibrated into a Top50 map. Depths the map creator cannot write are
// brought to one it can on load: 1 bit becomes 8, 16-bit colour becomes 8-bit through the
// Wu quantizer, 32 bits become 24; an image of 16-bit grey is refused.
#pragma once

#include <memory>
#include <string>

#include "raster/calibration/MapImportImage.h"

struct FIBITMAP;

class RasterMapImportImage : public MapImportImage {
public:
    // `couldNotOpen` when the file does not read as an image; `error` when it reads but
    // cannot be used. Either way the source is not valid.
    RasterMapImportImage(const std::wstring& path, bool& couldNotOpen, std::wstring& error);
    ~RasterMapImportImage() override;

    int GetHeight() const override;
    int GetWidth() const override;
    int GetBitsPerPixel() const override;
    int GetColors() const override;
    void GetPalette(PaletteEntry* entries, int count) const override;
    const std::uint8_t* GetScanLine(int line) override;
    std::uint32_t GetScale() const override { return static_cast<std::uint32_t>(m_scale); }
    bool HasParts() const override { return false; }
    std::unique_ptr<MapCreator::Image> GetPart(int, int, int, int) override { return nullptr; }

    bool IsValid() const override { return m_bitmap != nullptr; }
    // Whether the image could not be read because the image decoder could not be started.
    bool IsDecoderMissing() const { return m_decoderMissing; }
    std::wstring GetMapName() const override { return m_mapName; }
    std::wstring GetMapTitle() const override { return IsValid() ? m_title : std::wstring(); }
    void SetMapTitle(const std::wstring& title) override { m_title = title; }
    void SetScale(int scale) override { m_scale = scale; }
    bool CanRotate() const override { return IsValid(); }
    bool Rotate(double degrees) override;
    bool CreateMap(const std::wstring& path, const IGeoRef& geoRef, bool headerOnly, std::wstring& error,
                   MapCreator::Progress progress, void* user) override;
    int GetRefPointCount() const override { return 0; }
    bool GetRefPoint(int, double&, double&, int&, int&) const override { return false; }
    int GetApproximation() const override { return kPolynomial1; }
    bool CloseSource() override { return false; }
    bool ReopenSource() override { return false; }

    static constexpr double kLargestZoom = 20;
    static constexpr double kSmallestZoom = 0.05;

    // Writes the image as it is now (after rotations) to a file; for tools and tests.
    bool SaveAs(const std::wstring& path) const;

private:
    std::wstring m_path;
    std::wstring m_mapName;
    std::wstring m_title;
    int m_scale = 0;
    bool m_decoderMissing = false;
    struct Unload {
        void operator()(FIBITMAP* bitmap) const;
    };
    std::unique_ptr<FIBITMAP, Unload> m_bitmap;
};
