// A scale bar drawn over the map (the map view's extra painter).
#pragma once

class CDC;
class IMapServer;

class CScaleBar {
public:
    virtual ~CScaleBar() = default;
    // Draws against the server's client rectangle; false when the scale cannot be measured.
    virtual bool Draw(CDC* dc, IMapServer* server) = 0;
    // 0 metric, 1 imperial.
    virtual void SetUnitSystem(int system) = 0;
};
