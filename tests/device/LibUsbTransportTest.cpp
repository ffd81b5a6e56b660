// The libusb transport where no Garmin receiver is plugged in (every test machine): it
// fails cleanly, and a cancel before, between or after calls is safe.
#include "device/LibUsbTransport.h"

#include <gtest/gtest.h>

TEST(LibUsbTransport, WithoutADeviceEveryCallFails)
{
    LibUsbTransport transport;
    transport.Cancel(); // nothing under way
    EXPECT_FALSE(transport.Open());
    EXPECT_FALSE(transport.IsOpen());
    uint8_t buffer[64];
    size_t done = 1;
    EXPECT_FALSE(transport.Read(buffer, sizeof buffer, done, 10));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(transport.IoControl(GarminUsbTransport::kIoPacketSize, buffer, 4, done, 10));
    EXPECT_FALSE(transport.Write(buffer, 0, 10));
    transport.ResetCancel();
    transport.Close();
    transport.Cancel();
}
