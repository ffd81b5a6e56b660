// One named set of the course wizard's values, held as the texts typed, and the text form
// in which the profiles live in the settings store (the separated list codec).
#pragma once

#include <map>
#include <string>
#include <string_view>

struct CourseProfile {
    std::wstring name;
    int maxTrackpointsEnabled = 0;
    std::wstring maxTrackpoints = L"2000";
    int maxSegmentLengthEnabled = 1;
    std::wstring maxSegmentLength = L"25";
    int maxSegmentLengthUnit = 1; // LengthUnitTable: meters
    int averageSpeedMode = 2;     // 0 off, 1 on, 2 automatic
    std::wstring averageSpeed = L"00:06:00";
    int averageSpeedUnit = 3;    // SpeedUnitTable: seconds per km
    int updateElevationMode = 2; // 0 off, 1 on, 2 automatic

    // The format version, then the ten fields in order, each followed by ";".
    std::wstring Serialize() const;
    // False when the version is not 1 or the text ends before the tenth field.
    bool Parse(std::wstring_view text);

    bool operator==(const CourseProfile&) const = default;
};

// By name; the empty name holds the values in use while no profile is selected.
using CourseProfileMap = std::map<std::wstring, CourseProfile>;

// The whole map: version 1, the count, then per profile its text's length and the text.
std::wstring SaveCourseProfiles(const CourseProfileMap& profiles);
// Empties the map and reads it back; false at the first bad record, the profiles read
// before it staying. A later profile of a name replaces an earlier one.
bool LoadCourseProfiles(CourseProfileMap& profiles, std::wstring_view text);
