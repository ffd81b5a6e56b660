// A shift of positions from one geodetic datum to another.
#pragma once

class DatumTransformation {
public:
    virtual ~DatumTransformation() = default;
    // Longitude and latitude in radians, height in metres, changed in place; false when the
    // position cannot be shifted.
    virtual bool Forward(double& lon, double& lat, double& height) const = 0;
    virtual bool Inverse(double& lon, double& lat, double& height) const = 0;
};
