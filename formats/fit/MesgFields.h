// The fields of a message that the importers read as a whole (laps, sessions, events,
// course points), decoded straight from the file into places by field number: no message
// object, no bytes kept beyond the message's own. Each value reads as the first element
// of the decoded field would (Field), with Field's test of any valid element beside it,
// so that both ways give the same texts and points.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/fit/RecordFields.h"

namespace fit {

class Mesg;

class MesgFields {
public:
    MesgFields() = default;
    MesgFields(const MesgFields&) = delete;
    MesgFields& operator=(const MesgFields&) = delete;

    // The fields of a decoded message, the first of each number; `mesg` must outlive
    // what reads the texts.
    explicit MesgFields(const Mesg& mesg);

    uint16_t GetNum() const { return m_num; }
    // Empties the fields set before and makes it a message of number `num`.
    void Clear(uint16_t num);

    bool Has(uint8_t num) const { return m_values[num].present; }
    // Absent: a value that is not present.
    const FieldValue& Get(uint8_t num) const { return m_values[num]; }
    // Some element of the field is valid (Field::IsValid); a string: not empty.
    bool IsValid(uint8_t num) const { return m_anyValid[num]; }
    // A string field's text up to its first zero byte, from UTF-8; empty when absent.
    std::wstring GetSTRINGValue(uint8_t num) const;
    // As Mesg::IsSubFieldActive.
    bool IsSubFieldActive(uint8_t num, std::string_view subFieldName) const;

    // For the decoder and for converters of times: the field of `num` from its
    // little-endian bytes of `type` (kept for strings while the message is read).
    void Set(uint8_t num, const FieldInfo* info, uint8_t type, std::string_view bytes);
    // A value read without the bytes at hand, `anyValid` telling of the other elements.
    void Set(uint8_t num, const FieldValue& value, bool anyValid);

private:
    uint16_t m_num = 0;
    std::array<FieldValue, 256> m_values{};
    std::array<bool, 256> m_anyValid{};
    std::array<std::string_view, 256> m_texts{};
    // The numbers set, so that Clear resets only those.
    std::array<uint8_t, 256> m_set{};
    uint16_t m_setCount = 0;
};

} // namespace fit
