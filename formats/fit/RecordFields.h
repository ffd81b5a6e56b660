// The fields of a record message that the importers read, decoded straight from the file
// into fixed places: no message object, no bytes kept. Each value reads as the first
// element of the decoded field would (Field), so both ways give the same points.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/fit/Field.h"
#include "formats/fit/FitTypes.h"
#include "formats/fit/Profile.h"

namespace fit {

// The first element of one field: its raw bits as Field::GetRawBits gives them, the base
// type the file wrote, and the profile field for scale and offset.
struct FieldValue {
    const FieldInfo* info = nullptr;
    uint64_t bits = 0;
    uint8_t type = kByte;
    bool present = false;
    bool valid = false; // present and not its type's invalid value

    // From little-endian bytes of a field of the type, as Field holds them.
    static FieldValue Of(const FieldInfo* info, uint8_t type, std::string_view bytes)
    {
        return {info, Field::RawBits(type, bytes), type, true, Field::ValueValid(type, bytes)};
    }
    // From a field of a decoded message; absent for null.
    static FieldValue Of(const Field* field)
    {
        return field ? Of(field->GetInfo(), field->GetType(), field->GetBytes()) : FieldValue{};
    }

    bool IsValid() const { return valid; }
    uint8_t Uint8() const { return static_cast<uint8_t>(bits); }
    uint16_t Uint16() const { return static_cast<uint16_t>(bits); }
    uint32_t Uint32() const { return static_cast<uint32_t>(bits); }
    int32_t Sint32() const { return static_cast<int32_t>(bits); }
    // In the field's physical unit, as Field::GetFLOAT64Value.
    double Float64() const { return Field::Physical(type, bits, info); }
};

struct RecordFields {
    FieldValue timestamp;
    FieldValue positionLat;
    FieldValue positionLong;
    FieldValue altitude;
    FieldValue heartRate;
    FieldValue cadence;
    FieldValue distance;
    FieldValue power;
    FieldValue temperature;
    FieldValue cadence256;
    FieldValue enhancedAltitude;

    // The place of a record field number; null for the fields not kept here.
    static FieldValue RecordFields::*Place(uint8_t fieldNum);
};

} // namespace fit
