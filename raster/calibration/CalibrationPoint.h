// A reference point of an image under calibration: where it lies in the image and the
// geographic position the user gave it.
#pragma once

#include <cfloat>
#include <string>

struct CalibrationPoint {
    static constexpr double kUnset = DBL_EPSILON; // a coordinate not given yet

    std::wstring label;
    int x = 0; // image pixels
    int y = 0;
    double latitude = kUnset; // degrees
    double longitude = kUnset;
    // Given its true position: takes part in the fit, drawn red (else blue).
    bool georeferenced = false;
    // 0 none; neighbours in the list numbered n and n + 1 are joined by a line.
    int sequence = 0;

    bool HasPosition() const { return latitude != kUnset && longitude != kUnset; }
};
