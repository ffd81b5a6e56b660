/*
 * Keeps a message's values in arrays indexed by field number. m_set lists each present number
 * once, and both forms of Set keep that true through the one taking a FieldValue. Texts are views,
 * so the bytes behind them must stay alive until they are read.
 */
#include "formats/fit/MesgFields.h"

#include "formats/fit/Mesg.h"
#include "model/text/TextEncoding.h"

namespace fit {

MesgFields::MesgFields(const Mesg& mesg)
{
    Clear(mesg.GetNum());
    for (int i = 0; i < mesg.GetNumFields(); ++i) {
        const Field& field = *mesg.GetFieldByIndex(i);
        // Skipping later duplicates gives the same field as Mesg::GetField.
        if (!Has(field.GetNum()))
            Set(field.GetNum(), field.GetInfo(), field.GetType(), field.GetBytes());
    }
}

void MesgFields::Clear(uint16_t num)
{
    m_num = num;
    for (uint16_t i = 0; i < m_setCount; ++i) {
        const uint8_t at = m_set[i];
        m_values[at] = FieldValue{};
        m_anyValid[at] = false;
        m_texts[at] = {};
    }
    m_setCount = 0;
}

void MesgFields::Set(uint8_t num, const FieldValue& value, bool anyValid)
{
    // A number already present is not listed again, so m_setCount cannot pass 256.
    if (!m_values[num].present)
        m_set[m_setCount++] = num;
    m_values[num] = value;
    m_values[num].present = true;
    m_anyValid[num] = anyValid;
}

void MesgFields::Set(uint8_t num, const FieldInfo* info, uint8_t type, std::string_view bytes)
{
    Set(num, FieldValue::Of(info, type, bytes), Field::AnyValid(type, bytes));
    // A type other than string resets the view, so no earlier text remains.
    m_texts[num] = type == kString ? bytes : std::string_view();
}

std::wstring MesgFields::GetSTRINGValue(uint8_t num) const
{
    const std::string_view text = m_texts[num];
    return Utf8ToWide(text.substr(0, text.find('\0')));
}

bool MesgFields::IsSubFieldActive(uint8_t num, std::string_view subFieldName) const
{
    const FieldInfo* info = Profile::GetField(m_num, num);
    if (!info)
        return false;
    for (const SubFieldInfo& sub : info->subFields) {
        for (const SubFieldRef& ref : sub.refs) {
            const FieldValue& value = m_values[ref.field];
            // The first match settles the answer; later sub-fields are not tried even if the name
            // differs.
            if (value.IsValid() && value.bits == ref.value)
                return subFieldName == sub.name;
        }
    }
    return false;
}

} // namespace fit
