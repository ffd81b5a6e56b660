// A live position from a GPS receiver, followed on a worker thread; the map view polls the
// latest fix on a timer.
#pragma once

#include <cstdint>
#include <string>

#include "model/items/NoValue.h"

// One fix. Positions and course without a value hold kNoPosition, speed and altitude
// kNoValue.
struct GpsFix {
    static constexpr double kNoPosition = 1e25;

    double lat = kNoPosition;    // degrees
    double lon = kNoPosition;    // degrees
    double speed = kNoValue;     // m/s
    double altitude = kNoValue;  // metres above mean sea level
    double course = kNoPosition; // degrees
    int satellites = -1;         // -1: not known
    int64_t time = 0;            // the computer's clock as the fix arrived, seconds since 1970
};

class IGpsTracker {
public:
    // The receiver's link or port is open.
    virtual bool IsConnected() const = 0;
    // Disconnects and closes the log.
    virtual ~IGpsTracker() = default;
    // A copy of the latest fix; false when not connected or no position is known.
    virtual bool GetPosition(GpsFix& fix) const = 0;
    // Closes the log; with a base name opens "<base>.nmea.txt", which must not exist yet
    // (false, and no log open, when it does or cannot be made). An empty name only closes.
    virtual bool SetLogFile(const std::wstring& base) = 0;
};
