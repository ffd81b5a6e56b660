// Lines a world map draws (coastlines, borders): parts, each a sequence of positions.
#pragma once

class Outline {
public:
    virtual ~Outline() = default;

    virtual int GetPartCount() const = 0;
    // 0 for a part that does not exist.
    virtual int GetPartPointCount(int part) const = 0;
    // Longitude and latitude in degrees; false for a point that does not exist.
    virtual bool GetPartPoint(int part, int index, double& lon, double& lat) const = 0;
};
