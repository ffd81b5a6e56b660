/*
 * Reads a field's values out of its stored bytes. The member getters pass the type and bytes to
 * the static readers, so code that holds only bytes gets the same results. Without profile info,
 * name and units fall back to fixed texts.
 */
#include "formats/fit/Field.h"

#include <algorithm>

#include "model/text/TextEncoding.h"

namespace fit {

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
    return static_cast<uint8_t>(m_bytes.size() / detail::ElementSize(m_type));
}

uint64_t Field::GetRawBits(uint8_t element) const
{
    return RawBits(m_type, m_bytes, element);
}

bool Field::IsValueValid(uint8_t element) const
{
    return ValueValid(m_type, m_bytes, element);
}

bool Field::AnyValid(uint8_t type, std::string_view bytes)
{
    if (type == kString)
        return ValueValid(type, bytes, 0);
    // Element numbers are uint8_t, hence the cap at 255. Bytes that fill no whole element are left
    // out: 5 bytes of uint16 count as 2.
    const size_t count = std::min<size_t>(bytes.size() / detail::ElementSize(type), 0xFF);
    for (size_t i = 0; i < count; ++i) {
        if (ValueValid(type, bytes, static_cast<uint8_t>(i)))
            return true;
    }
    return false;
}

bool Field::IsValid() const
{
    return AnyValid(m_type, m_bytes);
}

double Field::GetFLOAT64Value(uint8_t element) const
{
    return Physical(m_type, GetRawBits(element), m_info);
}

std::wstring Field::GetSTRINGValue() const
{
    // Without a zero byte this is npos, and substr then takes all the bytes.
    const size_t end = m_bytes.find('\0');
    return Utf8ToWide(std::string_view(m_bytes).substr(0, end));
}

} // namespace fit
