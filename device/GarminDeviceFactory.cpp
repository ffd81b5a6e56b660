/*
 * Creates Garmin devices; with a transport maker set, they are of a subclass that makes a fresh
 * transport for each USB open.
 */
#include "device/GarminDeviceFactory.h"

#include "device/GarminDevice.h"
#include "device/GarminUsbTransport.h"

namespace {

// A device whose USB link runs over the factory's transport.
class TransportDevice : public GarminDevice {
public:
    explicit TransportDevice(GarminDeviceFactory::TransportMaker maker) : m_maker(std::move(maker)) {}
    bool OpenUsb(bool strict) override { return GarminDevice::OpenUsb(strict, m_maker()); }

private:
    // A copy of the factory's maker, so the device does not depend on the factory's lifetime.
    GarminDeviceFactory::TransportMaker m_maker;
};

} // namespace

std::unique_ptr<IGarminDevice> GarminDeviceFactory::CreateGarminDevice()
{
    if (m_usbTransport)
        return std::make_unique<TransportDevice>(m_usbTransport);
    return std::make_unique<GarminDevice>();
}
