// What lvtool's garmin commands and the device simulator share: hexadecimal bytes and the
// track points of a track as device records carry them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/GarminDevice.h"

class GarminUsbTransport;
class Track;

namespace lvtool {

// Two lower-case hexadecimal digits a byte.
std::string HexBytes(std::string_view bytes);
// Sets `error` to `message` and answers false.
bool Failed(std::string& error, std::string message);
// The points of every segment in order, the first of each segment flagged as a new one.
std::vector<GarminTrackPoint> TrackPoints(const Track& track);

// The COM port number that stands for a path given on the command line.
constexpr unsigned kToolPort = 99;
// Makes kToolPort name `path` (LOMVARENDO_COM_PORTS).
bool MapToolPort(const std::string& path);
// The USB fake playing the script in file `path`; null with a message when it does not load.
std::unique_ptr<GarminUsbTransport> LoadUsbFake(const std::string& path, std::string& error);
// Opens `device` by "--tty PATH" or "--usb-fake SCRIPT"; false with a message.
bool OpenDevice(const std::string& how, const std::string& where, GarminDevice& device, std::string& error);

} // namespace lvtool
