// The georeference of a raster image: conversion between image pixels (x to the right, y
// downwards) and WGS84 latitude and longitude in degrees, fitted to reference points, which
// can describe itself in a Top50 header.
#pragma once

#include <cstdint>

class Top50Header;

// A reference point as callers pass them in arrays: a position and the pixel it lies on.
struct GeoRefPoint {
    double lat = 0; // degrees
    double lon = 0; // degrees
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const GeoRefPoint&) const = default;
};

class IGeoRef {
public:
    // Kinds GetType gives.
    enum : int { POLYNOMIAL = 1, WEBMERCATOR = 3 };

    virtual ~IGeoRef() = default;

    // True after a successful construction; every other operation of an invalid object
    // answers false or 0.
    virtual bool IsValid() const = 0;
    virtual int GetType() const = 0;
    virtual bool PixelToGeo(int x, int y, double& lat, double& lon) const = 0;
    // Pixel coordinates are truncated (polynomial) or rounded (grid) to whole pixels.
    virtual bool GeoToPixel(double lat, double lon, int& x, int& y) const = 0;
    // Writes georef, datum, projection and the reference points (at most 32) into the
    // header. A grid also derives px/mm from the header's scale, so set that first.
    virtual bool FillHeader(Top50Header& header) const = 0;
    virtual int GetPointCount() const = 0;
    virtual bool GetPoint(int index, double& lat, double& lon, int& x, int& y) const = 0;
    // GetPointCount() of them; null when not valid.
    virtual const GeoRefPoint* GetPoints() const = 0;
    // Scale denominator of the image shown at 96 pixels per inch; 0 when it cannot be given.
    virtual double GetScale() const = 0;
};
