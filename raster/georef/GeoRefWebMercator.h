// A georeference that is an exact web-mercator pixel grid (the sphere of radius 6378137 m
// of web maps), fitted to reference points: metres per pixel in x and y and the projected
// position of pixel (0, 0).
#pragma once

#include <cmath>

#include "raster/georef/GeoRefBase.h"
#include "raster/top50/Top50Projection.h"

class GeoRefWebMercator : public raster::GeoRefBase {
public:
    // `lon0`: the central meridian, -180..180; the points must lie within 180 degrees of it.
    // `error`: 0 done; 1 no points, lon0 out of range or no projection; 3 a position out
    // of range, or points that do not span both directions.
    GeoRefWebMercator(const GeoRefPoint* points, int count, double lon0, int& error);

    int GetType() const override { return WEBMERCATOR; }
    bool FillHeader(Top50Header& header) const override;
    double GetScale() const override;

    bool PixelToGeoExact(double x, double y, double& lat, double& lon) const override;
    bool GeoToPixelExact(double lat, double lon, double& x, double& y) const override;

    double GetCentralMeridian() const { return m_lon0; }
    double GetMetresPerPixelX() const { return m_metresX; }
    double GetMetresPerPixelY() const { return m_metresY; }
    double GetOriginX() const { return m_originX; }
    double GetOriginY() const { return m_originY; }

protected:
    // Pixels are rounded to the nearest.
    double WholePixel(double v) const override { return std::floor(v + 0.5); }

private:
    double m_lon0 = 0;
    double m_metresX = 0;
    double m_metresY = 0;
    Top50Projection m_projection;
    // Projected metres of pixel (0, 0); y grows upwards while pixel y grows downwards.
    double m_originX = 0;
    double m_originY = 0;
};
