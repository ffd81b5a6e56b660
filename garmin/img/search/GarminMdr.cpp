/*
 * Decodes the tables of a map index held in memory. ReadHeader must succeed first: it notes where
 * each section lies and how many bytes a reference to its records takes. The getters then turn a
 * record number, counted from 1, into a pointer checked against the data size, and read the fields
 * one after another through a cursor. Field widths often come from another section, so a record
 * can't be decoded without the whole header. The bytes are not copied and must stay valid as long
 * as the object is used.
 */
#include "garmin/img/search/GarminMdr.h"

#include <algorithm>

#include "model/binary/Endian.h"

namespace {

using model::binary::LoadU16Le;
using model::binary::LoadU32Le;

// Little-endian fields inside one record; reading past its end fails the record.
class RecordCursor {
public:
    RecordCursor(const uint8_t* p, uint32_t size) : m_p(p), m_end(p ? p + size : nullptr) {}

    uint32_t Read(uint32_t bytes)
    {
        // A failure is lasting: the position jumps to the end, so later fields fail too. Readers
        // can thus read all their fields and ask Ok once at the end.
        if (!m_p || static_cast<uint64_t>(m_end - m_p) < bytes) {
            m_ok = false;
            m_p = m_end;
            return 0;
        }
        const uint32_t value = model::binary::LoadLeUpTo32(m_p, bytes);
        m_p += bytes;
        return value;
    }
    bool Ok() const { return m_ok; }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_ok = true;
};

// Shape of a section's header entry: offset, size, record size and flags in 14 bytes; the same
// without the record size in 12; or offset and size alone in 8.
enum class Layout { Full, NoRecordSize, OffsetSize };

struct Descriptor {
    int section;
    uint32_t at;
    Layout layout;
};

constexpr uint32_t kStringTable = 15;

} // namespace

// Bytes needed to store a number up to count: 255 fits in 1, 256 takes 2 and 65536 takes 3.
uint8_t GarminMdr::WidthOf(uint64_t count)
{
    if (count < 0x100)
        return 1;
    if (count < 0x10000)
        return 2;
    if (count <= 0xFFFFFF)
        return 3;
    return 4;
}

bool GarminMdr::ReadHeader(const uint8_t* mdr, uint32_t mdrSize)
{
    *this = GarminMdr();
    if (!mdr || mdrSize < 2)
        return false;
    data = mdr;
    size = mdrSize;
    // The header states its own length; the cap keeps reads inside the data when that is too
    // large.
    const uint32_t header = std::min<uint32_t>(LoadU16Le(mdr), mdrSize);

    // Must have exactly as many elements as are filled in below, sections 1 to 30, because the
    // loop after it reads them all.
    Descriptor descriptors[kSections - 1];
    int n = 0;
    descriptors[n++] = {1, 0x1D, Layout::Full};
    // Entries of 14 bytes follow each other, so section 5 is at 0x2B + 3 * 14 = 0x55.
    for (int s = 2; s <= 9; ++s)
        descriptors[n++] = {s, 0x2B + 14u * static_cast<uint32_t>(s - 2), Layout::Full};
    descriptors[n++] = {10, 0x9B, Layout::NoRecordSize};
    descriptors[n++] = {11, 0xA7, Layout::Full};
    descriptors[n++] = {12, 0xB5, Layout::Full};
    descriptors[n++] = {13, 0xC3, Layout::Full};
    descriptors[n++] = {14, 0xD1, Layout::Full};
    descriptors[n++] = {15, 0xDF, Layout::OffsetSize};
    descriptors[n++] = {16, 0xE8, Layout::Full};
    descriptors[n++] = {17, 0xF6, Layout::NoRecordSize};
    for (int s = 18; s <= 29; ++s)
        descriptors[n++] = {s, 0x102 + 14u * static_cast<uint32_t>(s - 18), Layout::Full};
    descriptors[n++] = {30, 0x1AA, Layout::Full};

    for (const Descriptor& d : descriptors) {
        const uint32_t length = d.layout == Layout::Full ? 14 : d.layout == Layout::NoRecordSize ? 12 : 8;
        // A shorter header lacks the later entries. Their sections keep the default values, and
        // the rest of the index remains usable.
        if (d.at + length > header)
            continue;
        GarminMdrSection& s = sections[static_cast<size_t>(d.section)];
        const uint8_t* p = mdr + d.at;
        s.offset = LoadU32Le(p);
        s.size = LoadU32Le(p + 4);
        if (d.layout == Layout::Full) {
            s.recordSize = LoadU16Le(p + 8);
            s.flags = LoadU32Le(p + 10);
        } else if (d.layout == Layout::NoRecordSize) {
            s.flags = LoadU32Le(p + 8);
        }
    }
    for (int i = 0; i < kSections; ++i) {
        GarminMdrSection& s = sections[static_cast<size_t>(i)];
        // A section of 300 records is referred to with 2 bytes. The test avoids a division by zero
        // for sections without a record size.
        s.width = WidthOf(s.recordSize ? s.size / s.recordSize : 0);
    }
    // String offsets count bytes of the string table.
    sections[kStringTable].width = std::max<uint8_t>(3, WidthOf(sections[kStringTable].size));
    return true;
}

uint32_t GarminMdr::GetRecordCount(int section) const
{
    const GarminMdrSection& s = sections[static_cast<size_t>(section)];
    if (!data || s.recordSize == 0 || s.offset >= size)
        return 0;
    const uint64_t end = std::min<uint64_t>(uint64_t{s.offset} + s.size, size);
    // Two limits apply: records that fit completely in the data, and records that start inside the
    // section. With records of 10 bytes, a section of 95 and 98 bytes of data left, 10 start but
    // only 9 are whole, so the count is 9.
    const uint64_t whole = (uint64_t{size} - s.offset) / s.recordSize;
    const uint64_t starting = (end - s.offset + s.recordSize - 1) / s.recordSize;
    return static_cast<uint32_t>(std::min(whole, starting));
}

const uint8_t* GarminMdr::Record(int section, uint32_t number) const
{
    // Number 0 means "no record". A pointer that is returned has a full record of bytes behind it.
    if (number == 0 || number > GetRecordCount(section))
        return nullptr;
    const GarminMdrSection& s = sections[static_cast<size_t>(section)];
    return data + s.offset + uint64_t{number - 1} * s.recordSize;
}

bool GarminMdr::GetCity(uint32_t number, GarminMdrCity& out) const
{
    const uint8_t* p = Record(5, number);
    if (!p)
        return false;
    const GarminMdrSection& s = sections[5];
    RecordCursor c(p, s.recordSize);
    out = GarminMdrCity();
    out.map = c.Read(sections[1].width);
    // The low two flag bits give the field's length, 1 to 4 bytes, of which 16 bits are kept.
    out.cityNumber = c.Read((s.flags & 3) + 1) & 0xFFFF;
    // The three bytes hold both the label offset and the flag that opens a group of equal names.
    const uint32_t label = c.Read(3);
    out.label = label & kLabelMask;
    out.groupStart = (label & kGroupFlag) != 0;
    // Optional fields that aren't needed must still be read, or the street reference after them
    // would be taken from the wrong place.
    if (s.flags & 4)
        c.Read(2);
    if (s.flags & 8)
        c.Read(sections[kStringTable].width);
    out.streets = c.Read(sections[20].width);
    return c.Ok();
}

bool GarminMdr::GetZip(uint32_t number, GarminMdrZip& out) const
{
    const uint8_t* p = Record(6, number);
    if (!p)
        return false;
    RecordCursor c(p, sections[6].recordSize);
    out.map = c.Read(sections[1].width);
    out.zipNumber = c.Read(sections[6].width);
    return c.Ok();
}

bool GarminMdr::GetStreet(uint32_t number, GarminMdrStreet& out) const
{
    const uint8_t* p = Record(7, number);
    if (!p)
        return false;
    RecordCursor c(p, sections[7].recordSize);
    out.map = c.Read(sections[1].width);
    out.label = c.Read(3) & kLabelMask;
    return c.Ok();
}

bool GarminMdr::GetCityStreet(uint32_t number, GarminMdrStreet& out) const
{
    const uint8_t* p = Record(20, number);
    if (!p)
        return false;
    const GarminMdrSection& s = sections[20];
    RecordCursor c(p, s.recordSize);
    // The record either holds map and label itself or refers to a street record. In the second
    // form the lowest bit isn't part of the number: 21 leads to street 10.
    if (s.flags & 2) {
        out.map = c.Read(sections[1].width);
        out.label = c.Read(3) & kLabelMask;
        return c.Ok();
    }
    const uint32_t value = c.Read(s.width);
    return c.Ok() && GetStreet(value >> 1, out);
}

bool GarminMdr::GetCountry(uint32_t number, GarminMdrCountry& out) const
{
    const uint8_t* p = Record(24, number);
    if (!p)
        return false;
    RecordCursor c(p, sections[24].recordSize);
    out.map = c.Read(sections[1].width);
    out.countryNumber = c.Read(2);
    out.label = c.Read(3) & kLabelMask;
    return c.Ok();
}

uint32_t GarminMdr::GetCountryCity(uint32_t number) const
{
    const uint8_t* p = Record(25, number);
    if (!p)
        return 0;
    RecordCursor c(p, sections[25].recordSize);
    const uint32_t city = c.Read(sections[5].width);
    // Record numbers start at 1, so 0 can report a failure.
    return c.Ok() ? city : 0;
}

bool GarminMdr::GetCountryEntry(uint32_t number, GarminMdrCountryEntry& out) const
{
    const uint8_t* p = Record(29, number);
    if (!p)
        return false;
    const GarminMdrSection& s = sections[29];
    RecordCursor c(p, s.recordSize);
    out = GarminMdrCountryEntry();
    out.country = c.Read(sections[24].width);
    if (s.flags & 1)
        c.Read(sections[kStringTable].width);
    if (s.flags & 2)
        c.Read(sections[22].width);
    // Without this flag the entry keeps its default first city. The order of the three optional
    // fields is fixed, so the skipped ones must be read first.
    if (s.flags & 4)
        out.firstCity = c.Read(sections[5].width);
    return c.Ok();
}
