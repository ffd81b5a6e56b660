// The part of the FIT profile this program reads and writes: for each message its
// fields with their base types, scales, offsets and units, the sub-fields that take a
// field's place depending on another field's value, and the components that expand a
// field into others. A field's value in its physical unit is raw / scale - offset.
#pragma once

#include <cstdint>
#include <span>

namespace fit {

// A few bits of a field that, scaled, give the value of another field of the message
// (altitude gives enhanced_altitude; the three bytes of compressed_speed_distance give
// speed and distance). An accumulated component counts on across its bits' roll-over.
struct ComponentInfo {
    uint8_t field; // the field it gives a value to
    uint8_t bits;
    double scale;
    double offset;
    bool accumulate;
};

// A sub-field applies when the message's field `field` holds `value`.
struct SubFieldRef {
    uint8_t field;
    uint32_t value;
};

struct SubFieldInfo {
    const char* name;
    const char* units;
    std::span<const SubFieldRef> refs;
};

struct FieldInfo {
    uint8_t num;
    const char* name;
    uint8_t type; // the profile's base type
    double scale;
    double offset;
    const char* units;
    std::span<const ComponentInfo> components = {};
    std::span<const SubFieldInfo> subFields = {};
};

struct MesgInfo {
    uint16_t num;
    const char* name;
    std::span<const FieldInfo> fields;
};

namespace Profile {

// Null for a message outside the subset.
const MesgInfo* GetMesg(uint16_t mesgNum);
// The field of number `fieldNum` and its position in the message's field list (the
// field's profile index); null when the message or the field is outside the subset.
const FieldInfo* GetField(const MesgInfo* mesg, uint8_t fieldNum, uint16_t* index = nullptr);
const FieldInfo* GetField(uint16_t mesgNum, uint8_t fieldNum, uint16_t* index = nullptr);
// The version of the profile the tables follow, as a file header writes it (21.40).
constexpr uint16_t kVersion = 2140;

} // namespace Profile

// Global message numbers.
namespace MesgNum {
constexpr uint16_t kFileId = 0;
constexpr uint16_t kSession = 18;
constexpr uint16_t kLap = 19;
constexpr uint16_t kRecord = 20;
constexpr uint16_t kEvent = 21;
constexpr uint16_t kDeviceInfo = 23;
constexpr uint16_t kCourse = 31;
constexpr uint16_t kCoursePoint = 32;
constexpr uint16_t kActivity = 34;
constexpr uint16_t kTimestampCorrelation = 162;
constexpr uint16_t kFieldDescription = 206;
constexpr uint16_t kDeveloperDataId = 207;
} // namespace MesgNum

// Field numbers of the fields the importer and the course writer use by name.
namespace FileIdField {
constexpr uint8_t kType = 0, kManufacturer = 1, kProduct = 2, kSerialNumber = 3, kTimeCreated = 4;
}
namespace RecordField {
constexpr uint8_t kPositionLat = 0, kPositionLong = 1, kAltitude = 2, kHeartRate = 3, kCadence = 4,
                  kDistance = 5, kSpeed = 6, kPower = 7, kCompressedSpeedDistance = 8, kTemperature = 13,
                  kCadence256 = 52, kEnhancedSpeed = 73, kEnhancedAltitude = 78;
}
namespace EventField {
constexpr uint8_t kEvent = 0, kEventType = 1, kData16 = 2, kData = 3, kEventGroup = 4;
}
namespace LapField {
constexpr uint8_t kStartTime = 2, kEndPositionLat = 5, kEndPositionLong = 6, kTotalElapsedTime = 7,
                  kTotalTimerTime = 8, kTotalDistance = 9, kTotalCycles = 10, kAvgSpeed = 13,
                  kTotalAscent = 21, kTotalDescent = 22, kSport = 25, kSubSport = 39;
}
namespace SessionField {
constexpr uint8_t kStartTime = 2, kSport = 5, kSubSport = 6, kTotalElapsedTime = 7;
}
namespace CourseField {
constexpr uint8_t kSport = 4, kName = 5, kCapabilities = 6, kSubSport = 7;
}
namespace CoursePointField {
constexpr uint8_t kTimestamp = 1, kPositionLat = 2, kPositionLong = 3, kDistance = 4, kType = 5, kName = 6;
}
namespace DeviceInfoField {
constexpr uint8_t kDeviceIndex = 0;
}
// timestamp_correlation lies outside the profile subset: its fields are read raw.
namespace TimestampCorrelationField {
constexpr uint8_t kFractionalTimestamp = 0, kSystemTimestamp = 1, kFractionalSystemTimestamp = 2;
}

// Values of the enumerations the importer and the course writer test.
namespace FileType {
constexpr uint8_t kActivity = 4, kCourse = 6;
}
namespace EventValue {
constexpr uint8_t kTimer = 0;
}
namespace EventTypeValue {
constexpr uint8_t kStart = 0, kStop = 1, kStopAll = 4;
}

} // namespace fit
