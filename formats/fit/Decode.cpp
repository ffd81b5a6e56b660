#include "formats/fit/Decode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/fit/MesgListeners.h"
#include "formats/fit/detail/Crc.h"
#include "model/binary/Endian.h"

namespace fit {

// The bytes not yet read, bounded by the end of the data they belong to.
class Decode::Cursor {
public:
    Cursor(const char* begin, const char* end) : m_pos(begin), m_end(end) {}

    size_t Left() const { return static_cast<size_t>(m_end - m_pos); }
    bool AtEnd() const { return m_pos == m_end; }

    uint8_t Byte()
    {
        Need(1);
        return static_cast<uint8_t>(*m_pos++);
    }
    uint16_t Uint16(bool bigEndian)
    {
        Need(2);
        const uint16_t value = bigEndian ? model::binary::LoadU16Be(m_pos) : model::binary::LoadU16Le(m_pos);
        m_pos += 2;
        return value;
    }
    const char* Take(size_t count)
    {
        Need(count);
        const char* at = m_pos;
        m_pos += count;
        return at;
    }

private:
    void Need(size_t count) const
    {
        if (Left() < count)
            throw RuntimeException("FIT message runs past the end of the data");
    }

    const char* m_pos;
    const char* m_end;
};

Decode::Decode() = default;

bool Decode::IsFIT(std::string_view bytes)
{
    return bytes.size() >= 12 && static_cast<uint8_t>(bytes[0]) >= 12 && bytes.substr(8, 4) == ".FIT";
}

bool Decode::CheckIntegrity(std::string_view bytes)
{
    if (bytes.empty())
        return false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const std::string_view file = bytes.substr(pos);
        if (!IsFIT(file))
            return false;
        const size_t headerSize = static_cast<uint8_t>(file[0]);
        if (file.size() < headerSize)
            return false;
        if (headerSize >= 14) {
            const uint16_t headerCrc = model::binary::LoadU16Le(file.data() + 12);
            if (headerCrc != 0 && headerCrc != detail::Crc16(0, file.substr(0, 12)))
                return false;
        }
        const uint64_t length = uint64_t(headerSize) + model::binary::LoadU32Le(file.data() + 4) + 2;
        if (length > file.size() || detail::Crc16(0, file.substr(0, static_cast<size_t>(length))) != 0)
            return false;
        pos += static_cast<size_t>(length);
    }
    return true;
}

void Decode::Read(std::string_view bytes, MesgListener& listener)
{
    size_t pos = 0;
    do {
        const std::string_view file = bytes.substr(pos);
        if (!IsFIT(file) || file.size() < static_cast<uint8_t>(file[0]))
            throw RuntimeException("no FIT file header");
        const size_t headerSize = static_cast<uint8_t>(file[0]);
        const uint32_t dataSize = model::binary::LoadU32Le(file.data() + 4);
        if (dataSize > file.size() - headerSize)
            throw RuntimeException("FIT data size beyond the end of the file");
        Cursor data(file.data() + headerSize, file.data() + headerSize + dataSize);
        ReadFile(data, listener);
        // The file CRC follows; a chained file may follow that.
        pos += std::min(file.size(), headerSize + dataSize + size_t(2));
    } while (pos < bytes.size());
}

void Decode::ReadFile(Cursor& data, MesgListener& listener)
{
    for (Definition& definition : m_definitions)
        definition.defined = false;
    m_accumulators.clear();
    m_lastTimestamp = 0;
    while (!data.AtEnd()) {
        const uint8_t header = data.Byte();
        if (header & 0x80)
            ReadData(data, (header >> 5) & 0x03, true, header & 0x1F, listener);
        else if (header & 0x40)
            ReadDefinition(data, header);
        else
            ReadData(data, header & 0x0F, false, 0, listener);
    }
}

void Decode::ReadDefinition(Cursor& data, uint8_t header)
{
    Definition& definition = m_definitions[header & 0x0F];
    definition.defined = false;
    data.Byte(); // reserved
    const uint8_t architecture = data.Byte();
    if (architecture > 1)
        throw RuntimeException("FIT definition of unknown byte order");
    definition.bigEndian = architecture == 1;
    definition.mesgNum = data.Uint16(definition.bigEndian);
    definition.info = Profile::GetMesg(definition.mesgNum);
    definition.fields.clear();
    definition.targets.clear();
    const uint8_t count = data.Byte();
    for (uint8_t i = 0; i < count; ++i) {
        FieldDef field{};
        field.num = data.Byte();
        field.size = data.Byte();
        field.type = data.Byte();
        // A type that names nothing, or a size that is no whole number of its elements,
        // leaves the field unread: its bytes are skipped like those of an empty field.
        const int elementSize = BaseTypeSize(field.type);
        field.elementSize = static_cast<uint8_t>(elementSize);
        if (elementSize == 0 || field.size % elementSize != 0)
            field.skip = true;
        field.swap = definition.bigEndian && elementSize > 1;
        field.index = Field::kNoIndex;
        field.info = Profile::GetField(definition.info, field.num, &field.index);
        field.expands = field.info && !field.info->components.empty();
        if (field.expands) {
            field.firstTarget = static_cast<uint16_t>(definition.targets.size());
            for (const ComponentInfo& component : field.info->components) {
                ComponentTarget target{nullptr, Field::kNoIndex};
                target.info = Profile::GetField(definition.info, component.field, &target.index);
                definition.targets.push_back(target);
            }
        }
        definition.fields.push_back(field);
    }
    definition.developerSize = 0;
    if (header & 0x20) {
        const uint8_t developerCount = data.Byte();
        for (uint8_t i = 0; i < developerCount; ++i) {
            data.Byte(); // field number
            definition.developerSize += data.Byte();
            data.Byte(); // developer data index
        }
    }
    definition.defined = true;
}

void Decode::ReadData(Cursor& data, uint8_t localNum, bool compressed, uint8_t timeOffset,
                      MesgListener& listener)
{
    const Definition& definition = m_definitions[localNum];
    if (!definition.defined)
        throw RuntimeException("FIT data message without a definition");
    m_mesg.Clear(definition.mesgNum);
    m_mesg.SetLocalNum(localNum);
    m_expanding.clear();
    for (const FieldDef& def : definition.fields) {
        const char* bytes = data.Take(def.size);
        if (def.size == 0 || def.skip)
            continue;
        if (def.expands)
            m_expanding.emplace_back(m_mesg.GetNumFields(), &def);
        Field& field = m_mesg.AddField(def.num, def.type, def.info, def.index);
        std::string& out = m_mesg.FieldBytes(field);
        if (def.swap) {
            out.resize(def.size);
            for (size_t at = 0; at < def.size; at += def.elementSize)
                std::reverse_copy(bytes + at, bytes + at + def.elementSize,
                                  out.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            out.assign(bytes, def.size);
        }
        if (def.num == kTimestampField && def.type == kUint32 && field.IsValueValid())
            m_lastTimestamp = field.GetUINT32Value();
    }
    data.Take(definition.developerSize);

    if (compressed && !m_mesg.GetField(kTimestampField)) {
        // The offset holds the low five bits of the time; the rest comes from the last
        // full timestamp, rolling over every 32 seconds.
        m_lastTimestamp += (timeOffset - (m_lastTimestamp & 0x1F)) & 0x1F;
        uint16_t index = Field::kNoIndex;
        const FieldInfo* info = Profile::GetField(definition.info, kTimestampField, &index);
        Field& field = m_mesg.AddField(kTimestampField, kUint32, info, index);
        std::string& out = m_mesg.FieldBytes(field);
        model::binary::AppendLe(out, m_lastTimestamp, 4);
    }
    for (const auto& [fieldIndex, def] : m_expanding)
        ExpandComponents(fieldIndex, &definition.targets[def->firstTarget]);
    listener.OnMesg(m_mesg);
}

void Decode::ExpandComponents(int fieldIndex, const ComponentTarget* targets)
{
    const Field& source = *m_mesg.GetFieldByIndex(fieldIndex);
    const FieldInfo* info = source.GetInfo();
    if (!source.IsValid())
        return;
    // Components read the value's bits from the lowest up, across the bytes in order.
    // Copied first: adding fields may move the source.
    const std::string& bytes = source.GetBytes();
    const size_t available = std::min<size_t>(bytes.size(), 8);
    const uint64_t bits = model::binary::LoadLe(bytes.data(), available);
    const uint16_t mesgNum = m_mesg.GetNum();
    unsigned offset = 0;
    for (const ComponentInfo& component : info->components) {
        const ComponentTarget& planned = *targets++;
        if (offset + component.bits > available * 8)
            return;
        const uint64_t mask = (uint64_t(1) << component.bits) - 1;
        uint64_t raw = (bits >> offset) & mask;
        offset += component.bits;
        if (raw == mask)
            continue; // all bits set: no value
        if (component.accumulate)
            raw = Accumulate(mesgNum, component.field, raw, component.bits);
        const FieldInfo* target = planned.info;
        if (!target || m_mesg.GetField(component.field))
            continue;
        const double value = static_cast<double>(raw) / component.scale - component.offset;
        const double targetRaw = std::round((value + target->offset) * target->scale);
        const int size = BaseTypeSize(target->type);
        if (IsFloatType(target->type) || IsSignedType(target->type) || targetRaw < 0 ||
            targetRaw >= std::ldexp(1.0, 8 * size) - 1)
            continue;
        Field& field = m_mesg.AddField(component.field, target->type, target, planned.index);
        std::string& out = m_mesg.FieldBytes(field);
        model::binary::AppendLe(out, static_cast<uint64_t>(targetRaw), size);
    }
}

uint64_t Decode::Accumulate(uint16_t mesgNum, uint8_t field, uint64_t raw, uint8_t bits)
{
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    for (Accumulator& accumulator : m_accumulators) {
        if (accumulator.mesgNum == mesgNum && accumulator.field == field) {
            accumulator.value += (raw - (accumulator.value & mask)) & mask;
            return accumulator.value;
        }
    }
    m_accumulators.push_back({mesgNum, field, raw});
    return raw;
}

} // namespace fit
