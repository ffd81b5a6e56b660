// The FIT protocol's base types with their sizes and invalid values, the protocol
// versions, and the exception the codec throws on content it cannot decode.
#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fit {

// Base type bytes as a definition message carries them: the low five bits number the
// type, bit 7 marks types of more than one byte (whose byte order the definition gives).
enum BaseType : uint8_t {
    kEnum = 0x00,
    kSint8 = 0x01,
    kUint8 = 0x02,
    kSint16 = 0x83,
    kUint16 = 0x84,
    kSint32 = 0x85,
    kUint32 = 0x86,
    kString = 0x07, // UTF-8, ended by a zero byte or by the field's size
    kFloat32 = 0x88,
    kFloat64 = 0x89,
    kUint8z = 0x0A, // the "z" types use 0 as their invalid value
    kUint16z = 0x8B,
    kUint32z = 0x8C,
    kByte = 0x0D, // an array of bytes, invalid only when every byte is 0xFF
    kSint64 = 0x8E,
    kUint64 = 0x8F,
    kUint64z = 0x90,
};

namespace detail {

struct TypeTraits {
    uint8_t size;
    uint64_t invalid;
};

// By the type number in the low five bits. Inline: the decoder asks for every field.
inline constexpr TypeTraits kTypes[] = {
    {1, 0xFF},               // enum
    {1, 0x7F},               // sint8
    {1, 0xFF},               // uint8
    {2, 0x7FFF},             // sint16
    {2, 0xFFFF},             // uint16
    {4, 0x7FFFFFFF},         // sint32
    {4, 0xFFFFFFFF},         // uint32
    {1, 0x00},               // string
    {4, 0xFFFFFFFF},         // float32
    {8, 0xFFFFFFFFFFFFFFFF}, // float64
    {1, 0x00},               // uint8z
    {2, 0x0000},             // uint16z
    {4, 0x00000000},         // uint32z
    {1, 0xFF},               // byte
    {8, 0x7FFFFFFFFFFFFFFF}, // sint64
    {8, 0xFFFFFFFFFFFFFFFF}, // uint64
    {8, 0x0000000000000000}, // uint64z
};

} // namespace detail

// Whether the byte names one of the base types above.
constexpr bool IsKnownBaseType(uint8_t type)
{
    const unsigned number = type & 0x1F;
    if (number >= std::size(detail::kTypes) || (type & 0x60) != 0)
        return false;
    // Bit 7 is set exactly on the types of more than one byte.
    return ((type & 0x80) != 0) == (detail::kTypes[number].size > 1);
}
// Bytes per element; 0 for a byte that names no base type.
constexpr int BaseTypeSize(uint8_t type)
{
    return IsKnownBaseType(type) ? detail::kTypes[type & 0x1F].size : 0;
}
constexpr bool IsSignedType(uint8_t type)
{
    return type == kSint8 || type == kSint16 || type == kSint32 || type == kSint64;
}
constexpr bool IsFloatType(uint8_t type)
{
    return type == kFloat32 || type == kFloat64;
}
// The invalid value of an integer type as the bits of one element (0xFF for enum and
// uint8, 0x7FFF for sint16, 0 for the z types ...); for floats the all-ones bit pattern.
constexpr uint64_t InvalidBits(uint8_t type)
{
    return IsKnownBaseType(type) ? detail::kTypes[type & 0x1F].invalid : 0xFF;
}

// The first version writes no 64-bit types and no developer fields.
enum class ProtocolVersion : uint8_t { V10 = 0, V20 = 1 };
// The version byte of a file header for a protocol version (major in the high nibble).
uint8_t ProtocolVersionByte(ProtocolVersion version);

// A FIT time counts seconds from 1989-12-31 00:00:00 UTC; values below this one are
// seconds since the device was switched on, not dates.
constexpr uint32_t kMinDateTime = 0x10000000;
// Field numbers every message shares.
constexpr uint8_t kTimestampField = 253;
constexpr uint8_t kMessageIndexField = 254;

// What the decoder throws for content it cannot decode (a data message without a
// definition, a message running past the end of the data ...). Nothing outside the FIT
// code sees it: its callers catch it where they call the decoder.
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace fit
