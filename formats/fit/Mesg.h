// A FIT message: its global number and its fields in file order (or in the order they
// were set, for one to be written). The decoder refills one object per message, so the
// fields' storage is reused from message to message.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/fit/Field.h"
#include "formats/fit/Profile.h"

namespace fit {

class Mesg {
public:
    static constexpr uint16_t kNoMesgNum = 0xFFFF;

    Mesg() = default;
    explicit Mesg(uint16_t num);

    uint16_t GetNum() const { return m_num; }
    // The profile's name, or "unknown".
    const char* GetName() const;
    const MesgInfo* GetInfo() const { return m_info; }
    // The local message number it is written under (0..15).
    uint8_t GetLocalNum() const { return m_localNum; }
    void SetLocalNum(uint8_t localNum) { m_localNum = localNum & 0x0F; }

    int GetNumFields() const { return static_cast<int>(m_count); }
    const Field* GetFieldByIndex(int index) const;
    // The field of that number; null when the message does not hold it.
    const Field* GetField(uint8_t num) const;
    // Present and not its type's invalid value.
    bool IsFieldValid(uint8_t num) const;
    // The sub-field of field `num` that applies to this message (its reference field
    // holds one of its reference values); null when none does.
    const SubFieldInfo* GetActiveSubField(uint8_t num) const;
    bool IsSubFieldActive(uint8_t num, std::string_view subFieldName) const;

    // Setting fields of the profile for writing: the value in the field's physical unit
    // (raw = round((value + offset) * scale)), or a raw integer. A field already held is
    // replaced, a new one is appended. False, with the message unchanged, for a field
    // outside the profile subset or a value its base type cannot hold.
    bool SetFieldValue(uint8_t num, double value);
    bool SetFieldRawValue(uint8_t num, int64_t raw);
    // UTF-8 with a closing zero byte, cut at a character boundary to fit 255 bytes.
    bool SetFieldSTRINGValue(uint8_t num, std::wstring_view text);
    void RemoveField(uint8_t num);

    // Empties the message and makes it one of number `num`; the fields' storage stays.
    void Clear(uint16_t num);
    void Swap(Mesg& other) noexcept;

    // For the decoder: appends a field with no bytes and returns it to be filled.
    Field& AddField(uint8_t num, uint8_t type, const FieldInfo* info, uint16_t index);
    std::string& FieldBytes(Field& field) { return field.m_bytes; }

private:
    Field* FindField(uint8_t num);
    // The profile field `num` to set: the existing one emptied, or a new one appended.
    Field* PrepareField(uint8_t num);

    uint16_t m_num = kNoMesgNum;
    uint8_t m_localNum = 0;
    const MesgInfo* m_info = nullptr;
    std::vector<Field> m_fields; // the first m_count are the message's
    size_t m_count = 0;
};

} // namespace fit
