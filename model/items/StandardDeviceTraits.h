// The traits of a device nobody named: filters without traits of their own use
// StandardDeviceTraits::Instance().
#pragma once

#include "model/items/DeviceTraits.h"

class StandardDeviceTraits : public DeviceTraits {
public:
    int GetCapacityFigure1() const override { return 8; }
    int GetCapacityFigure2() const override { return 8; }
    int GetMaxWaypoints() const override { return 500; }
    int GetMaxRoutes() const override { return 20; }
    int GetMaxTracks() const override { return 1; }
    int GetMaxRoutePoints() const override { return 125; }

    // The one shared object; it holds no data, so sharing it between threads is safe.
    static const StandardDeviceTraits& Instance()
    {
        static const StandardDeviceTraits traits;
        return traits;
    }
};
