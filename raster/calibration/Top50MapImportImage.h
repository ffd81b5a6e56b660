// An existing Top50 map to be calibrated anew: only its header is rewritten, the tiles are
// kept. Polynomial and web-mercator maps qualify; maps in a survey projection carry a
// georeference of their own that a new calibration would only make worse.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "raster/IGeoRef.h"
#include "raster/calibration/MapImportImage.h"
#include "raster/top50/Top50Header.h"

class CDC;
struct CRect;
class Top50Map;
class Top50MapServer;

class Top50MapImportImage : public MapImportImage {
public:
    // Tiles the map's own server keeps decoded while the calibration view draws.
    static constexpr unsigned kCacheCapacity = 360;

    // `couldNotOpen` when the path does not open as a Top50 map; `error` when it opens
    // but cannot be recalibrated. Either way the source is not valid.
    Top50MapImportImage(const std::wstring& path, bool& couldNotOpen, std::wstring& error);
    ~Top50MapImportImage() override;
    Top50MapImportImage(const Top50MapImportImage&) = delete;
    Top50MapImportImage& operator=(const Top50MapImportImage&) = delete;

    int GetHeight() const override;
    int GetWidth() const override;
    int GetBitsPerPixel() const override;
    int GetColors() const override;
    void GetPalette(PaletteEntry* entries, int count) const override;
    // Only the header is written anew: the creator never asks for pixels.
    const std::uint8_t* GetScanLine(int) override { return nullptr; }
    std::uint32_t GetScale() const override { return static_cast<std::uint32_t>(m_scale); }
    bool HasParts() const override { return false; }
    std::unique_ptr<MapCreator::Image> GetPart(int, int, int, int) override { return nullptr; }

    bool IsValid() const override { return m_loaded; }
    std::wstring GetMapName() const override { return m_mapPath; }
    std::wstring GetMapTitle() const override { return m_loaded ? m_title : std::wstring(); }
    void SetMapTitle(const std::wstring& title) override { m_title = title; }
    void SetScale(int scale) override { m_scale = scale; }
    bool CanRotate() const override { return false; }
    bool Rotate(double) override { return false; }
    // Writes the header of `path` for the new georeference and, unless `headerOnly`, the
    // source's tiles beside it. The tiles are copied to a temporary name first and renamed
    // only once the header is written, so a failed copy leaves the target as it was.
    bool CreateMap(const std::wstring& path, const IGeoRef& geoRef, bool headerOnly, std::wstring& error,
                   MapCreator::Progress progress, void* user) override;
    int GetRefPointCount() const override { return static_cast<int>(m_points.size()); }
    bool GetRefPoint(int index, double& lat, double& lon, int& x, int& y) const override;
    int GetApproximation() const override { return m_approximation; }
    bool CloseSource() override;
    bool ReopenSource() override;

    // The calibration view's zoom range (screen pixels per map pixel): the reciprocals of
    // the map server's limits, 1 when nothing is loaded.
    double GetMaxZoom() const;
    double GetMinZoom() const;
    // Draws the map into `client`: client pixel (cx, cy) shows map pixel
    // ((scrollX + cx) / zoom, (scrollY + cy) / zoom). False when nothing is loaded or the
    // zoom lies outside the range.
    bool Draw(CDC* dc, const CRect& client, int scrollX, int scrollY, double zoom);

    const Top50Header& GetHeader() const { return m_header; }

private:
    bool Load(bool& couldNotOpen, std::wstring& error);
    void TakeReferencePoints();

    std::wstring m_path;
    std::wstring m_mapPath;
    std::wstring m_title;
    int m_scale = 0;
    Top50Header m_header;
    std::unique_ptr<Top50MapServer> m_server;
    std::vector<GeoRefPoint> m_points;
    int m_approximation = kPolynomial1;
    bool m_loaded = false;
    double m_lastCenterX = -2147483648.0;
    double m_lastCenterY = -2147483648.0;
};
