#include "formats/fit/Decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/fit/MesgListeners.h"
#include "formats/fit/detail/Crc.h"
#include "model/binary/Endian.h"
#include "platform/ByteSource.h"

namespace fit {

namespace {

// What a window holds at least; a message of more bytes widens it.
constexpr size_t kWindowBytes = size_t(256) << 10;

// Up to `count` bytes, fewer only where the source ends.
size_t ReadFully(IByteSource& source, char* out, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const size_t piece = source.Read(out + got, count - got);
        if (piece == 0)
            break;
        got += piece;
    }
    return got;
}

// A whole FIT header (at least 12 bytes of the size its first byte gives, ".FIT" at 8)
// into `header`, which holds 255 bytes; its size, or 0 when the source ends before one
// starts. Throws when one starts and is no FIT header.
size_t ReadHeader(IByteSource& source, char* header)
{
    if (ReadFully(source, header, 1) == 0)
        return 0;
    const size_t size = static_cast<uint8_t>(header[0]);
    if (size < 12 || ReadFully(source, header + 1, size - 1) != size - 1 ||
        !Decode::IsFIT(std::string_view(header, size)))
        throw RuntimeException("no FIT file header");
    return size;
}

} // namespace

// The bytes not yet read, bounded by the end of the data they belong to: all of them in
// memory, or those of a source brought into a window as they are needed.
class Decode::Cursor {
public:
    Cursor(const char* begin, const char* end) : m_pos(begin), m_end(end) {}
    // The next `size` bytes of `source`, read through `window`.
    Cursor(IByteSource& source, uint64_t size, std::vector<char>& window)
        : m_pos(window.data()), m_end(window.data()), m_unread(size), m_source(&source), m_window(&window)
    {
    }

    size_t Left() const { return static_cast<size_t>(m_end - m_pos); }
    bool AtEnd() const { return m_pos == m_end && m_unread == 0; }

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
    void Need(size_t count)
    {
        if (Left() < count)
            Refill(count);
    }
    // Moves what is left to the window's front and reads on behind it until `count`
    // bytes are at hand.
    void Refill(size_t count)
    {
        const size_t kept = Left();
        if (!m_source || count - kept > m_unread)
            throw RuntimeException("FIT message runs past the end of the data");
        std::vector<char>& window = *m_window;
        if (window.size() < count) {
            std::vector<char> wider(std::max(count, kWindowBytes));
            std::copy(m_pos, m_end, wider.data());
            window.swap(wider);
        } else {
            std::memmove(window.data(), m_pos, kept);
        }
        const size_t room = static_cast<size_t>(std::min<uint64_t>(window.size() - kept, m_unread));
        size_t have = kept;
        while (have < count) {
            const size_t got = m_source->Read(window.data() + have, room - (have - kept));
            if (got == 0)
                throw RuntimeException("FIT file ends before its data");
            have += got;
        }
        m_unread -= have - kept;
        m_pos = window.data();
        m_end = window.data() + have;
    }

    const char* m_pos;
    const char* m_end;
    uint64_t m_unread = 0; // bytes of the data still in the source
    IByteSource* m_source = nullptr;
    std::vector<char>* m_window = nullptr;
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

bool Decode::CheckIntegrity(IByteSource& source)
{
    char header[255];
    std::vector<char> piece;
    bool any = false;
    try {
        while (const size_t headerSize = ReadHeader(source, header)) {
            any = true;
            if (headerSize >= 14) {
                const uint16_t headerCrc = model::binary::LoadU16Le(header + 12);
                if (headerCrc != 0 && headerCrc != detail::Crc16(0, std::string_view(header, 12)))
                    return false;
            }
            uint16_t crc = detail::Crc16(0, std::string_view(header, headerSize));
            uint64_t left = uint64_t(model::binary::LoadU32Le(header + 4)) + 2;
            piece.resize(kWindowBytes);
            while (left > 0) {
                const size_t want = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
                const size_t got = source.Read(piece.data(), want);
                if (got == 0)
                    return false;
                crc = detail::Crc16(crc, std::string_view(piece.data(), got));
                left -= got;
            }
            if (crc != 0)
                return false;
        }
    } catch (const RuntimeException&) {
        return false; // what follows a file is no FIT header
    }
    return any;
}

void Decode::Read(IByteSource& source, MesgListener& listener, RecordFieldsListener* records,
                  MesgFieldsListener* fields)
{
    m_records = records;
    m_fields = fields;
    char header[255];
    size_t headerSize = ReadHeader(source, header);
    if (headerSize == 0)
        throw RuntimeException("no FIT file header");
    do {
        Cursor data(source, model::binary::LoadU32Le(header + 4), m_window);
        ReadFile(data, listener);
        // The file CRC follows (checked by CheckIntegrity); a chained file may follow that.
        char crc[2];
        ReadFully(source, crc, sizeof crc);
        headerSize = ReadHeader(source, header);
    } while (headerSize != 0);
}

void Decode::Read(std::string_view bytes, MesgListener& listener, RecordFieldsListener* records,
                  MesgFieldsListener* fields)
{
    m_records = records;
    m_fields = fields;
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
    definition.plan = m_records && definition.mesgNum == MesgNum::kRecord     ? Plan::Record
                      : m_fields && m_fields->TakesFields(definition.mesgNum) ? Plan::Fields
                                                                              : Plan::Mesg;
    const bool typed = definition.plan == Plan::Record;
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
        field.isSigned = IsSignedType(field.type);
        field.invalid = InvalidBits(field.type);
        field.index = Field::kNoIndex;
        field.info = Profile::GetField(definition.info, field.num, &field.index);
        field.expands = field.info && !field.info->components.empty();
        field.place = typed ? RecordFields::Place(field.num) : nullptr;
        if (field.expands) {
            field.firstTarget = static_cast<uint16_t>(definition.targets.size());
            for (const ComponentInfo& component : field.info->components) {
                ComponentTarget target{nullptr, Field::kNoIndex, nullptr};
                target.info = Profile::GetField(definition.info, component.field, &target.index);
                if (typed)
                    target.place = RecordFields::Place(component.field);
                definition.targets.push_back(target);
            }
        }
        definition.fields.push_back(field);
    }
    definition.size = 0;
    for (const FieldDef& field : definition.fields)
        definition.size += field.size;
    definition.developerSize = 0;
    if (header & 0x20) {
        const uint8_t developerCount = data.Byte();
        for (uint8_t i = 0; i < developerCount; ++i) {
            data.Byte(); // field number
            definition.developerSize += data.Byte();
            data.Byte(); // developer data index
        }
    }
    definition.size += definition.developerSize;
    definition.defined = true;
}

namespace {

// A field's bytes with each element in little-endian order: the bytes themselves, or
// their elements reversed into `room`.
std::string_view LittleEndian(const char* bytes, uint8_t size, uint8_t elementSize, bool swap, char* room)
{
    if (!swap)
        return {bytes, size};
    model::binary::ReverseElements(bytes, size, elementSize, room);
    return {room, size};
}

} // namespace

// Hands `read(def, bytes)` every field the message holds, its bytes little-endian, after
// noting the last full timestamp and the bits of the fields with components.
template <class Reader>
void Decode::ForEachField(const Definition& definition, const char* bytes, Reader read)
{
    m_expanding.clear();
    char room[255];
    for (const FieldDef& def : definition.fields) {
        const char* at = bytes;
        bytes += def.size;
        if (def.size == 0 || def.skip)
            continue;
        const std::string_view le = LittleEndian(at, def.size, def.elementSize, def.swap, room);
        if (def.num == kTimestampField && def.type == kUint32 &&
            model::binary::LoadU32Le(le.data()) != def.invalid)
            m_lastTimestamp = model::binary::LoadU32Le(le.data());
        // A field of one element is tested as ReadFirstElement tests it, without a call.
        if (def.expands && (def.size == def.elementSize && def.type != kString
                                ? model::binary::LoadLeElement(le.data(), def.elementSize) != def.invalid
                                : Field::AnyValid(def.type, le))) {
            const auto available = static_cast<uint8_t>(std::min<size_t>(le.size(), 8));
            m_expanding.push_back({&def, model::binary::LoadLe(le.data(), available), available});
        }
        read(def, le);
    }
}

void Decode::ReadData(Cursor& data, uint8_t localNum, bool compressed, uint8_t timeOffset,
                      MesgListener& listener)
{
    const Definition& definition = m_definitions[localNum];
    if (!definition.defined)
        throw RuntimeException("FIT data message without a definition");
    const char* bytes = data.Take(definition.size);
    if (definition.plan == Plan::Record) {
        ReadRecordFields(definition, bytes, compressed, timeOffset);
        return;
    }
    if (definition.plan == Plan::Fields) {
        ReadMesgFields(definition, bytes, compressed, timeOffset);
        return;
    }
    m_mesg.Clear(definition.mesgNum);
    m_mesg.SetLocalNum(localNum);
    ForEachField(definition, bytes, [&](const FieldDef& def, std::string_view le) {
        Field& field = m_mesg.AddField(def.num, def.type, def.info, def.index);
        m_mesg.FieldBytes(field).assign(le);
    });
    if (compressed && !m_mesg.GetField(kTimestampField)) {
        uint16_t index = Field::kNoIndex;
        const FieldInfo* info = Profile::GetField(definition.info, kTimestampField, &index);
        Field& field = m_mesg.AddField(kTimestampField, kUint32, info, index);
        model::binary::AppendLe(m_mesg.FieldBytes(field), CompressedTime(timeOffset), 4);
    }
    for (const Expansion& expansion : m_expanding)
        ExpandComponents(definition, expansion);
    listener.OnMesg(m_mesg);
}

void Decode::ReadRecordFields(const Definition& definition, const char* bytes, bool compressed,
                              uint8_t timeOffset)
{
    m_record = RecordFields{};
    ForEachField(definition, bytes, [&](const FieldDef& def, std::string_view le) {
        // A field held twice reads as its first.
        if (def.place && !(m_record.*def.place).present)
            ReadFirstElement(def, le, m_record.*def.place);
    });
    if (compressed && !m_record.timestamp.present) {
        char time[4];
        model::binary::StoreLe(time, CompressedTime(timeOffset), 4);
        m_record.timestamp = FieldValue::Of(Profile::GetField(definition.info, kTimestampField), kUint32,
                                            std::string_view(time, 4));
    }
    for (const Expansion& expansion : m_expanding)
        ExpandRecordComponents(definition, expansion);
    m_records->OnRecord(m_record);
}

void Decode::ReadMesgFields(const Definition& definition, const char* bytes, bool compressed,
                            uint8_t timeOffset)
{
    m_fieldsMesg.Clear(definition.mesgNum);
    ForEachField(definition, bytes, [&](const FieldDef& def, std::string_view le) {
        if (m_fieldsMesg.Has(def.num))
            return; // a field held twice reads as its first
        if (def.type == kString || def.size != def.elementSize) {
            // Strings keep their bytes; arrays are tested for any valid element.
            m_fieldsMesg.Set(def.num, def.info, def.type, le);
            return;
        }
        FieldValue value;
        ReadFirstElement(def, le, value);
        m_fieldsMesg.Set(def.num, value, value.valid);
    });
    if (compressed && !m_fieldsMesg.Has(kTimestampField)) {
        char time[4];
        model::binary::StoreLe(time, CompressedTime(timeOffset), 4);
        m_fieldsMesg.Set(kTimestampField, Profile::GetField(definition.info, kTimestampField), kUint32,
                         std::string_view(time, 4));
    }
    for (const Expansion& expansion : m_expanding)
        ExpandFieldsComponents(definition, expansion);
    m_fields->OnMesgFields(m_fieldsMesg);
}

void Decode::ReadFirstElement(const FieldDef& def, std::string_view le, FieldValue& out)
{
    if (def.type == kString) {
        out = FieldValue::Of(def.info, def.type, le);
        return;
    }
    // As Field::RawBits and Field::ValueValid read it, with the type's traits at hand.
    const uint64_t bits = model::binary::LoadLeElement(le.data(), def.elementSize);
    uint64_t value = bits;
    if (def.isSigned && def.elementSize < 8) {
        const uint64_t sign = uint64_t(1) << (8 * def.elementSize - 1);
        value = (bits ^ sign) - sign;
    }
    // Member by member: a whole value built and copied stalls on the partial loads.
    out.info = def.info;
    out.bits = value;
    out.type = def.type;
    out.present = true;
    out.valid = bits != def.invalid;
}

uint32_t Decode::CompressedTime(uint8_t timeOffset)
{
    // The offset holds the low five bits of the time; the rest comes from the last full
    // timestamp, rolling over every 32 seconds.
    m_lastTimestamp += (timeOffset - (m_lastTimestamp & 0x1F)) & 0x1F;
    return m_lastTimestamp;
}

namespace {

// The largest value of `size` bytes, the invalid value of an unsigned field of that size.
double AllBitsSet(int size)
{
    return size > 0 ? static_cast<double>(~uint64_t(0) >> (64 - 8 * size)) : 0.0;
}

} // namespace

// Gives `give(target, num, raw, size)` the raw value, in its target field's type of
// `size` bytes, of every component of the field that has one, unless `held(target, num)`
// says the message holds that field already. Components read the value's bits from the lowest up, across the
// bytes in order.
template <class Held, class Give>
void Decode::ForEachComponent(const Definition& definition, const Expansion& expansion, Held held, Give give)
{
    const ComponentTarget* targets = &definition.targets[expansion.def->firstTarget];
    unsigned offset = 0;
    for (const ComponentInfo& component : expansion.def->info->components) {
        const ComponentTarget& planned = *targets++;
        if (offset + component.bits > expansion.available * 8u)
            return;
        const uint64_t mask = (uint64_t(1) << component.bits) - 1;
        uint64_t raw = (expansion.bits >> offset) & mask;
        offset += component.bits;
        if (raw == mask)
            continue; // all bits set: no value
        if (component.accumulate)
            raw = Accumulate(definition.mesgNum, component.field, raw, component.bits);
        const FieldInfo* target = planned.info;
        if (!target || held(planned, component.field))
            continue;
        const double value = static_cast<double>(raw) / component.scale - component.offset;
        const double targetRaw = std::round((value + target->offset) * target->scale);
        const int size = BaseTypeSize(target->type);
        if (IsFloatType(target->type) || IsSignedType(target->type) || targetRaw < 0 ||
            targetRaw >= AllBitsSet(size))
            continue;
        give(planned, component.field, static_cast<uint64_t>(targetRaw), size);
    }
}

void Decode::ExpandComponents(const Definition& definition, const Expansion& expansion)
{
    ForEachComponent(
        definition, expansion,
        [&](const ComponentTarget&, uint8_t num) { return m_mesg.GetField(num) != nullptr; },
        [&](const ComponentTarget& target, uint8_t num, uint64_t raw, int size) {
            Field& field = m_mesg.AddField(num, target.info->type, target.info, target.index);
            model::binary::AppendLe(m_mesg.FieldBytes(field), raw, static_cast<size_t>(size));
        });
}

void Decode::ExpandRecordComponents(const Definition& definition, const Expansion& expansion)
{
    // Targets kept nowhere matter only for what they accumulate.
    ForEachComponent(
        definition, expansion,
        [&](const ComponentTarget& target, uint8_t) {
            return !target.place || (m_record.*target.place).present;
        },
        [&](const ComponentTarget& target, uint8_t, uint64_t raw, int size) {
            char bytes[8];
            model::binary::StoreLe(bytes, raw, static_cast<size_t>(size));
            m_record.*target.place = FieldValue::Of(target.info, target.info->type,
                                                    std::string_view(bytes, static_cast<size_t>(size)));
        });
}

void Decode::ExpandFieldsComponents(const Definition& definition, const Expansion& expansion)
{
    ForEachComponent(
        definition, expansion, [&](const ComponentTarget&, uint8_t num) { return m_fieldsMesg.Has(num); },
        [&](const ComponentTarget& target, uint8_t num, uint64_t raw, int size) {
            char bytes[8];
            model::binary::StoreLe(bytes, raw, static_cast<size_t>(size));
            m_fieldsMesg.Set(num, target.info, target.info->type,
                             std::string_view(bytes, static_cast<size_t>(size)));
        });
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
