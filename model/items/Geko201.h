// The traits of the Garmin Geko 201, the document's target device.
#pragma once

#include "model/items/DeviceTraits.h"

class Geko201 : public DeviceTraits {
public:
    int GetCapacityFigure1() const override { return 12; }
    int GetCapacityFigure2() const override { return 6; }
    int GetMaxWaypoints() const override { return 500; }
    int GetMaxRoutes() const override { return 20; }
    int GetMaxTracks() const override { return 100; }
    int GetMaxRoutePoints() const override { return 125; }
};
