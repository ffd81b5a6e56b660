// What lvtool's garmin commands and the device simulator share: hexadecimal bytes and the
// track points of a track as device records carry them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/GarminDevice.h"

class Track;

namespace lvtool {

// Two lower-case hexadecimal digits a byte.
std::string HexBytes(std::string_view bytes);
// Sets `error` to `message` and answers false.
bool Failed(std::string& error, std::string message);
// The points of every segment in order, the first of each segment flagged as a new one.
std::vector<GarminTrackPoint> TrackPoints(const Track& track);

} // namespace lvtool
