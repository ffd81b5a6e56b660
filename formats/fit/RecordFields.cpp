/*
 * Maps a record field number to a pointer to the RecordFields member that keeps it, which the
 * caller applies to its own object; a new member needs a row in the table too, or its number gives
 * null.
 */
#include "formats/fit/RecordFields.h"

namespace fit {

FieldValue RecordFields::*RecordFields::Place(uint8_t fieldNum)
{
    using namespace RecordField;
    static constexpr struct {
        uint8_t num;
        FieldValue RecordFields::*place;
    } kPlaces[] = {
        {kTimestampField, &RecordFields::timestamp},
        {kPositionLat, &RecordFields::positionLat},
        {kPositionLong, &RecordFields::positionLong},
        {kAltitude, &RecordFields::altitude},
        {kHeartRate, &RecordFields::heartRate},
        {kCadence, &RecordFields::cadence},
        {kDistance, &RecordFields::distance},
        {kPower, &RecordFields::power},
        {kTemperature, &RecordFields::temperature},
        {kCadence256, &RecordFields::cadence256},
        {kEnhancedAltitude, &RecordFields::enhancedAltitude},
    };
    for (const auto& [num, place] : kPlaces) {
        if (num == fieldNum)
            return place;
    }
    // Speed, 6, and enhanced_speed, 73, end here, as they have no row.
    return nullptr;
}

} // namespace fit
