// Makes the connections to real Garmin receivers behind the document's transfers.
#pragma once

#include <functional>
#include <memory>

#include "core/services/IGarminDevice.h"

class GarminUsbTransport;

class GarminDeviceFactory : public IGarminDeviceFactory {
public:
    // Makes the USB transport a device opens with; without one, libusb's.
    using TransportMaker = std::function<std::unique_ptr<GarminUsbTransport>()>;

    GarminDeviceFactory() = default;
    explicit GarminDeviceFactory(TransportMaker usbTransport) : m_usbTransport(std::move(usbTransport)) {}

    std::unique_ptr<IGarminDevice> CreateGarminDevice() override;

private:
    TransportMaker m_usbTransport;
};
