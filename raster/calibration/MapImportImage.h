// The image sources a map is made from by calibration: an image file to be calibrated, or
// an existing Top50 map to be calibrated anew. The import dialog handles either through
// this base; the creator reads the pixels through MapCreator::Image.
#pragma once

#include <cstddef>
#include <string>

#include "raster/IGeoRef.h"
#include "raster/MapCreator.h"

class MapImportImage : public MapCreator::Image {
public:
    enum Approximation : int { kPolynomial1 = 0, kPolynomial2 = 1, kPolynomial3 = 2, kWebMercator = 3 };

    // The map title in the ANSI code page, cut to fit.
    void GetTitle(char* buffer, std::size_t size) const override;

    virtual bool IsValid() const = 0;
    // The proposed map path or name for saving.
    virtual std::wstring GetMapName() const = 0;
    virtual std::wstring GetMapTitle() const = 0;
    virtual void SetMapTitle(const std::wstring& title) = 0;
    virtual void SetScale(int scale) = 0;
    virtual bool CanRotate() const = 0;
    // Clockwise, in degrees; uncovered corners black.
    virtual bool Rotate(double degrees) = 0;
    virtual bool CreateMap(const std::wstring& path, const IGeoRef& geoRef, bool headerOnly,
                           std::wstring& error, MapCreator::Progress progress, void* user) = 0;
    virtual int GetRefPointCount() const = 0;
    virtual bool GetRefPoint(int index, double& lat, double& lon, int& x, int& y) const = 0;
    virtual int GetApproximation() const = 0;
    virtual bool CloseSource() = 0;
    virtual bool ReopenSource() = 0;
};
