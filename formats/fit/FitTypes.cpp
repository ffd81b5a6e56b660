#include "formats/fit/FitTypes.h"

#include <iterator>

namespace fit {
namespace {

struct TypeTraits {
    uint8_t size;
    uint64_t invalid;
};

// By the type number in the low five bits.
constexpr TypeTraits kTypes[] = {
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

} // namespace

bool IsKnownBaseType(uint8_t type)
{
    const unsigned number = type & 0x1F;
    if (number >= std::size(kTypes) || (type & 0x60) != 0)
        return false;
    // Bit 7 is set exactly on the types of more than one byte.
    return ((type & 0x80) != 0) == (kTypes[number].size > 1);
}

int BaseTypeSize(uint8_t type)
{
    return IsKnownBaseType(type) ? kTypes[type & 0x1F].size : 0;
}

bool IsSignedType(uint8_t type)
{
    return type == kSint8 || type == kSint16 || type == kSint32 || type == kSint64;
}

bool IsFloatType(uint8_t type)
{
    return type == kFloat32 || type == kFloat64;
}

uint64_t InvalidBits(uint8_t type)
{
    return IsKnownBaseType(type) ? kTypes[type & 0x1F].invalid : 0xFF;
}

uint8_t ProtocolVersionByte(ProtocolVersion version)
{
    return version == ProtocolVersion::V10 ? 0x10 : 0x20;
}

} // namespace fit
