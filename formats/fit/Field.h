// One field of a FIT message: its number, the base type and bytes of its values (one
// element, an array, or a string), and what the profile says of it (name, scale,
// offset, units, its index in the message's field list) when the field is in the
// profile subset.
#pragma once

#include <cstdint>
#include <string>

#include "formats/fit/FitTypes.h"
#include "formats/fit/Profile.h"

namespace fit {

class Field {
public:
    // The index of a field the profile subset does not know.
    static constexpr uint16_t kNoIndex = 0xFFFF;

    Field() = default;

    uint8_t GetNum() const { return m_num; }
    // The field's position in its message's field list of the profile; kNoIndex when
    // the profile subset does not have it.
    uint16_t GetIndex() const { return m_index; }
    const FieldInfo* GetInfo() const { return m_info; }
    // The profile's name, or "unknown".
    const char* GetName() const;
    const char* GetUnits() const;
    double GetScale() const { return m_info ? m_info->scale : 1.0; }
    double GetOffset() const { return m_info ? m_info->offset : 0.0; }

    // The base type of the values held (the file's, which may differ from the profile's).
    uint8_t GetType() const { return m_type; }
    // Elements held; a string counts as one.
    uint8_t GetNumValues() const;
    // Whether some element is not its type's invalid value (a string: not empty).
    bool IsValid() const;
    bool IsValueValid(uint8_t element = 0) const;

    // An element as a raw integer: sign-extended for the signed types, the bit pattern
    // for floats; the invalid value's bits when there is no such element.
    uint64_t GetRawBits(uint8_t element = 0) const;
    // The element in the field's physical unit: raw / scale - offset. Callers test
    // validity first; an invalid element gives the scaled invalid value.
    double GetFLOAT64Value(uint8_t element = 0) const;
    float GetFLOAT32Value(uint8_t element = 0) const { return static_cast<float>(GetFLOAT64Value(element)); }
    // Raw integer values, without scale or offset, cut to the asked width.
    uint8_t GetENUMValue(uint8_t element = 0) const { return static_cast<uint8_t>(GetRawBits(element)); }
    uint8_t GetUINT8Value(uint8_t element = 0) const { return static_cast<uint8_t>(GetRawBits(element)); }
    int8_t GetSINT8Value(uint8_t element = 0) const { return static_cast<int8_t>(GetRawBits(element)); }
    uint16_t GetUINT16Value(uint8_t element = 0) const { return static_cast<uint16_t>(GetRawBits(element)); }
    int16_t GetSINT16Value(uint8_t element = 0) const { return static_cast<int16_t>(GetRawBits(element)); }
    uint32_t GetUINT32Value(uint8_t element = 0) const { return static_cast<uint32_t>(GetRawBits(element)); }
    int32_t GetSINT32Value(uint8_t element = 0) const { return static_cast<int32_t>(GetRawBits(element)); }
    // A string's text up to its first zero byte, from UTF-8.
    std::wstring GetSTRINGValue() const;
    // The values' bytes, each element little-endian.
    const std::string& GetBytes() const { return m_bytes; }

private:
    friend class Mesg;

    void Assign(uint8_t num, uint8_t type, const FieldInfo* info, uint16_t index);

    const FieldInfo* m_info = nullptr;
    uint16_t m_index = kNoIndex;
    uint8_t m_num = 0;
    uint8_t m_type = kByte;
    std::string m_bytes;
};

} // namespace fit
