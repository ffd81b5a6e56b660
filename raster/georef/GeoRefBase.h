// What every kind of georeference shares: whether it is valid, its reference points,
// handed out and written into a header, and whole pixels from its exact conversions.
#pragma once

#include <vector>

#include "raster/IGeoRef.h"

namespace raster {

class GeoRefBase : public IGeoRef {
public:
    bool IsValid() const override { return m_valid; }
    bool PixelToGeo(int x, int y, double& lat, double& lon) const override;
    bool GeoToPixel(double lat, double lon, int& x, int& y) const override;
    int GetPointCount() const override;
    bool GetPoint(int index, double& lat, double& lon, int& x, int& y) const override;
    const GeoRefPoint* GetPoints() const override;

    // The conversions at any pixel or position, before pixels are made whole.
    virtual bool PixelToGeoExact(double x, double y, double& lat, double& lon) const = 0;
    virtual bool GeoToPixelExact(double lat, double lon, double& x, double& y) const = 0;

protected:
    // A pixel coordinate made whole, the kind's way.
    virtual double WholePixel(double v) const = 0;
    // The points (at most 32) as latitude and longitude on WGS84, georef set, datum WGS84.
    void FillPoints(Top50Header& header) const;

    bool m_valid = false;
    std::vector<GeoRefPoint> m_points;
};

} // namespace raster
