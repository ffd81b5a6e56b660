// One field of a FIT message: its number, the base type and bytes of its values (one
// element, an array, or a string), and what the profile says of it (name, scale,
// offset, units, its index in the message's field list) when the field is in the
// profile subset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/fit/FitTypes.h"
#include "formats/fit/Profile.h"
#include "model/binary/Endian.h"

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

    // What the getters above read, over the little-endian bytes of a field of the base
    // type, for decoders that hold the bytes without a Field.
    static uint64_t RawBits(uint8_t type, std::string_view bytes, uint8_t element = 0);
    static bool ValueValid(uint8_t type, std::string_view bytes, uint8_t element = 0);
    static bool AnyValid(uint8_t type, std::string_view bytes);
    // The physical value of an element's raw bits: raw / scale - offset.
    static double Physical(uint8_t type, uint64_t bits, const FieldInfo* info);

private:
    friend class Mesg;

    void Assign(uint8_t num, uint8_t type, const FieldInfo* info, uint16_t index);

    const FieldInfo* m_info = nullptr;
    uint16_t m_index = kNoIndex;
    uint8_t m_num = 0;
    uint8_t m_type = kByte;
    std::string m_bytes;
};

namespace detail {

// The element size of a type; bytes for anything unknown.
constexpr size_t ElementSize(uint8_t type)
{
    const int size = BaseTypeSize(type);
    return size > 0 ? static_cast<size_t>(size) : 1;
}

} // namespace detail

inline uint64_t Field::RawBits(uint8_t type, std::string_view bytes, uint8_t element)
{
    const size_t size = detail::ElementSize(type);
    const size_t at = static_cast<size_t>(element) * size;
    if (type == kString || at + size > bytes.size())
        return InvalidBits(type);
    uint64_t bits = model::binary::LoadLe(bytes.data() + at, size);
    if (IsSignedType(type) && size < 8) {
        const uint64_t sign = uint64_t(1) << (8 * size - 1);
        bits = (bits ^ sign) - sign;
    }
    return bits;
}

inline bool Field::ValueValid(uint8_t type, std::string_view bytes, uint8_t element)
{
    if (type == kString)
        return element == 0 && !bytes.empty() && bytes[0] != '\0';
    const size_t size = detail::ElementSize(type);
    if ((static_cast<size_t>(element) + 1) * size > bytes.size())
        return false;
    uint64_t bits = RawBits(type, bytes, element);
    if (IsSignedType(type) && size < 8)
        bits &= (uint64_t(1) << (8 * size)) - 1;
    return bits != InvalidBits(type);
}

inline double Field::Physical(uint8_t type, uint64_t bits, const FieldInfo* info)
{
    double raw = 0;
    if (type == kFloat32)
        raw = std::bit_cast<float>(static_cast<uint32_t>(bits));
    else if (type == kFloat64)
        raw = std::bit_cast<double>(bits);
    else if (IsSignedType(type))
        raw = static_cast<double>(static_cast<int64_t>(bits));
    else
        raw = static_cast<double>(bits);
    return info ? raw / info->scale - info->offset : raw;
}

} // namespace fit
