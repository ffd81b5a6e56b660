// The scale bar in the lower-left corner of the map: a box with a bar of a round length
// (1, 1.5, 2, 2.5 or 5 times a power of ten of the largest unit it reaches) and its label.
#pragma once

#include <string>

#include "mapview/view/ScaleBar.h"
#include "model/text/UnitSystem.h"
#include "platform/gui/Gdi.h"

class CSimpleScaleBar : public CScaleBar {
public:
    CSimpleScaleBar();

    struct Measure {
        double metres = 0;  // between the two points, on the WGS84 ellipsoid
        std::wstring label; // the round length with its unit ("150 km")
        int length = 0;     // of the bar in pixels
    };
    // The measure of the bar for the server's view, between the client points 50 pixels
    // either side of its middle; false when either has no position or they lie 20,000 km
    // or more apart.
    bool MeasureView(IMapServer& server, Measure& out) const;

    bool Draw(CDC* dc, IMapServer* server) override;
    void SetUnitSystem(int system) override { m_units.Init(system); }

private:
    // Client pixels between the two points measured at the middle of the view.
    static constexpr int kMeasuredPixels = 100;
    // Distances from here on (half the earth's circumference) measure nothing useful.
    static constexpr double kMaxDistance = 20000000;

    CFont m_font;
    UnitSystem m_units;
};
