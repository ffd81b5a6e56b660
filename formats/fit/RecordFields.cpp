#include "formats/fit/RecordFields.h"

namespace fit {

FieldValue RecordFields::*RecordFields::Place(uint8_t fieldNum)
{
    using namespace RecordField;
    switch (fieldNum) {
    case kTimestampField:
        return &RecordFields::timestamp;
    case kPositionLat:
        return &RecordFields::positionLat;
    case kPositionLong:
        return &RecordFields::positionLong;
    case kAltitude:
        return &RecordFields::altitude;
    case kHeartRate:
        return &RecordFields::heartRate;
    case kCadence:
        return &RecordFields::cadence;
    case kDistance:
        return &RecordFields::distance;
    case kPower:
        return &RecordFields::power;
    case kTemperature:
        return &RecordFields::temperature;
    case kCadence256:
        return &RecordFields::cadence256;
    case kEnhancedAltitude:
        return &RecordFields::enhancedAltitude;
    default:
        return nullptr;
    }
}

} // namespace fit
