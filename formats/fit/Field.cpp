#include "formats/fit/Field.h"

#include <bit>
#include <cstring>

#include "model/binary/Endian.h"
#include "model/text/TextEncoding.h"

namespace fit {
namespace {

// The element size of a type the field holds; bytes for anything unknown.
size_t ElementSize(uint8_t type)
{
    const int size = BaseTypeSize(type);
    return size > 0 ? static_cast<size_t>(size) : 1;
}

} // namespace

void Field::Assign(uint8_t num, uint8_t type, const FieldInfo* info, uint16_t index)
{
    m_num = num;
    m_type = type;
    m_info = info;
    m_index = index;
    m_bytes.clear();
}

const char* Field::GetName() const
{
    return m_info ? m_info->name : "unknown";
}

const char* Field::GetUnits() const
{
    return m_info ? m_info->units : "";
}

uint8_t Field::GetNumValues() const
{
    if (m_type == kString)
        return 1;
    return static_cast<uint8_t>(m_bytes.size() / ElementSize(m_type));
}

uint64_t Field::GetRawBits(uint8_t element) const
{
    const size_t size = ElementSize(m_type);
    const size_t at = static_cast<size_t>(element) * size;
    if (m_type == kString || at + size > m_bytes.size())
        return InvalidBits(m_type);
    uint64_t bits = model::binary::LoadLe(m_bytes.data() + at, size);
    if (IsSignedType(m_type) && size < 8) {
        const uint64_t sign = uint64_t(1) << (8 * size - 1);
        bits = (bits ^ sign) - sign;
    }
    return bits;
}

bool Field::IsValueValid(uint8_t element) const
{
    if (m_type == kString)
        return element == 0 && !m_bytes.empty() && m_bytes[0] != '\0';
    const size_t size = ElementSize(m_type);
    if ((static_cast<size_t>(element) + 1) * size > m_bytes.size())
        return false;
    uint64_t bits = GetRawBits(element);
    if (IsSignedType(m_type) && size < 8)
        bits &= (uint64_t(1) << (8 * size)) - 1;
    return bits != InvalidBits(m_type);
}

bool Field::IsValid() const
{
    if (m_type == kString)
        return IsValueValid(0);
    const uint8_t count = GetNumValues();
    for (uint8_t i = 0; i < count; ++i) {
        if (IsValueValid(i))
            return true;
    }
    return false;
}

double Field::GetFLOAT64Value(uint8_t element) const
{
    const uint64_t bits = GetRawBits(element);
    double raw = 0;
    if (m_type == kFloat32)
        raw = std::bit_cast<float>(static_cast<uint32_t>(bits));
    else if (m_type == kFloat64)
        raw = std::bit_cast<double>(bits);
    else if (IsSignedType(m_type))
        raw = static_cast<double>(static_cast<int64_t>(bits));
    else
        raw = static_cast<double>(bits);
    return raw / GetScale() - GetOffset();
}

std::wstring Field::GetSTRINGValue() const
{
    const size_t end = m_bytes.find('\0');
    return Utf8ToWide(std::string_view(m_bytes).substr(0, end));
}

} // namespace fit
