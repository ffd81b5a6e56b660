/*
 * Stores a message's fields and encodes new values into them. The field vector serves as a pool:
 * entries from m_count on are leftovers whose storage AddField hands out again, so loops must stop
 * at m_count and not at the vector's size. The setters look up the profile and check the value
 * before they call PrepareField, which may append a field; this order is what leaves a message
 * unchanged when a value is refused.
 */
#include "formats/fit/Mesg.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "model/binary/Endian.h"
#include "model/text/TextEncoding.h"

namespace fit {
namespace {

// Whether a raw integer fits the base type without being taken for its invalid value.
bool FitsType(uint8_t type, int64_t raw)
{
    // Each range leaves out the invalid value at the end where it lies: uint8 takes 0 to 254,
    // uint8z 1 to 255, sint8 -128 to 126.
    switch (type) {
    case kEnum:
    case kUint8:
    case kByte:
        return raw >= 0 && raw < 0xFF;
    case kUint8z:
        return raw > 0 && raw <= 0xFF;
    case kSint8:
        return raw >= -0x80 && raw < 0x7F;
    case kUint16:
        return raw >= 0 && raw < 0xFFFF;
    case kUint16z:
        return raw > 0 && raw <= 0xFFFF;
    case kSint16:
        return raw >= -0x8000 && raw < 0x7FFF;
    case kUint32:
        return raw >= 0 && raw < 0xFFFFFFFFll;
    case kUint32z:
        return raw > 0 && raw <= 0xFFFFFFFFll;
    case kSint32:
        return raw >= -0x80000000ll && raw < 0x7FFFFFFFll;
    case kSint64:
        return raw < INT64_MAX;
    case kUint64:
        // The invalid value has all bits set, which no non-negative int64_t reaches, so no upper
        // bound is needed.
        return raw >= 0;
    case kUint64z:
        return raw > 0;
    default:
        return false;
    }
}

} // namespace

Mesg::Mesg(uint16_t num)
{
    Clear(num);
}

const char* Mesg::GetName() const
{
    return m_info ? m_info->name : "unknown";
}

const Field* Mesg::GetFieldByIndex(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && static_cast<size_t>(index) < m_count ? &m_fields[static_cast<size_t>(index)]
                                                              : nullptr;
}

const Field* Mesg::GetField(uint8_t num) const
{
    // When a number occurs twice, the first field in order wins.
    for (size_t i = 0; i < m_count; ++i) {
        if (m_fields[i].GetNum() == num)
            return &m_fields[i];
    }
    return nullptr;
}

Field* Mesg::FindField(uint8_t num)
{
    return const_cast<Field*>(std::as_const(*this).GetField(num));
}

bool Mesg::IsFieldValid(uint8_t num) const
{
    const Field* field = GetField(num);
    return field && field->IsValid();
}

const SubFieldInfo* Mesg::GetActiveSubField(uint8_t num) const
{
    const FieldInfo* info = Profile::GetField(m_info, num);
    if (!info)
        return nullptr;
    // The first sub-field in profile order with a matching reference wins; one match among its
    // references is enough.
    for (const SubFieldInfo& sub : info->subFields) {
        for (const SubFieldRef& ref : sub.refs) {
            const Field* field = GetField(ref.field);
            // Only element 0 is compared, and an invalid one matches nothing, even if its bits
            // equal the reference value.
            if (field && field->IsValueValid() && field->GetRawBits() == ref.value)
                return &sub;
        }
    }
    return nullptr;
}

bool Mesg::IsSubFieldActive(uint8_t num, std::string_view subFieldName) const
{
    const SubFieldInfo* sub = GetActiveSubField(num);
    return sub && subFieldName == sub->name;
}

Field* Mesg::PrepareField(uint8_t num)
{
    uint16_t index = Field::kNoIndex;
    const FieldInfo* info = Profile::GetField(m_info, num, &index);
    if (!info)
        return nullptr;
    // A field already held comes back with its old bytes, so the setters clear or replace them.
    Field* field = FindField(num);
    if (!field)
        field = &AddField(num, info->type, info, index);
    return field;
}

bool Mesg::SetFieldValue(uint8_t num, double value)
{
    const FieldInfo* info = Profile::GetField(m_info, num);
    if (!info || !std::isfinite(value))
        return false;
    // The inverse of Field::Physical. With scale 5 and offset 500, a value of 100 is stored as
    // 3000, and 3000 / 5 - 500 reads as 100 again.
    const double scaled = (value + info->offset) * info->scale;
    if (IsFloatType(info->type)) {
        Field* field = PrepareField(num);
        field->m_bytes.clear();
        if (info->type == kFloat32)
            model::binary::AppendLe(field->m_bytes, std::bit_cast<uint32_t>(static_cast<float>(scaled)), 4);
        else
            model::binary::AppendLe(field->m_bytes, std::bit_cast<uint64_t>(scaled), 8);
        return true;
    }
    // llround has no defined result outside the int64_t range, which ends near 9.22e18, so larger
    // values are refused first.
    if (std::fabs(scaled) > 9.2e18)
        return false;
    return SetFieldRawValue(num, std::llround(scaled));
}

bool Mesg::SetFieldRawValue(uint8_t num, int64_t raw)
{
    const FieldInfo* info = Profile::GetField(m_info, num);
    if (!info || info->type == kString || IsFloatType(info->type) || !FitsType(info->type, raw))
        return false;
    Field* field = PrepareField(num);
    field->m_bytes.clear();
    // A negative value is stored as the low bytes of its two's complement: -2 as sint16 becomes FE
    // FF, which RawBits sign-extends back to -2.
    model::binary::AppendLe(field->m_bytes, static_cast<uint64_t>(raw), BaseTypeSize(info->type));
    return true;
}

bool Mesg::SetFieldSTRINGValue(uint8_t num, std::wstring_view text)
{
    const FieldInfo* info = Profile::GetField(m_info, num);
    if (!info || info->type != kString)
        return false;
    std::string bytes = WideToUtf8(text);
    // Readers stop at the first zero byte, so text after one is dropped here.
    if (const size_t zero = bytes.find('\0'); zero != std::string::npos)
        bytes.resize(zero);
    if (bytes.size() > 254) {
        size_t cut = 254;
        // bytes[cut] is the first byte to go. While it continues a character, the cut moves back:
        // a three-byte character at 253 to 255 moves it from 254 to 253, and the whole character
        // is dropped.
        while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    bytes += '\0';
    Field* field = PrepareField(num);
    field->m_bytes = std::move(bytes);
    return true;
}

void Mesg::RemoveField(uint8_t num)
{
    // Swapping neighbours keeps the order of the fields that stay: removing B from A B C gives A
    // C, with B just past the new count. Only the first field of that number goes.
    for (size_t i = 0; i < m_count; ++i) {
        if (m_fields[i].GetNum() == num) {
            // Rotated to the end rather than destroyed, so its storage is kept.
            for (size_t j = i; j + 1 < m_count; ++j)
                std::swap(m_fields[j], m_fields[j + 1]);
            --m_count;
            return;
        }
    }
}

void Mesg::Clear(uint16_t num)
{
    m_num = num;
    m_info = Profile::GetMesg(num);
    m_count = 0;
}

void Mesg::Swap(Mesg& other) noexcept
{
    std::swap(m_num, other.m_num);
    std::swap(m_localNum, other.m_localNum);
    std::swap(m_info, other.m_info);
    m_fields.swap(other.m_fields);
    std::swap(m_count, other.m_count);
}

Field& Mesg::AddField(uint8_t num, uint8_t type, const FieldInfo* info, uint16_t index)
{
    // Growing the vector may move its elements, so field pointers and references obtained earlier
    // must not be used after this call.
    if (m_count == m_fields.size())
        m_fields.emplace_back();
    Field& field = m_fields[m_count++];
    field.Assign(num, type, info, index);
    return field;
}

} // namespace fit
