/*
 * Turns the offsets stored in TRE and RGN into byte ranges of a subdivision's objects. Stored data
 * gives mostly starts, so an end is taken from whatever follows: the next section, the next
 * subdivision or record, or the end of the data. Standard offsets count from the object data and
 * extended ones from their own section. Ranges are checked against those bounds before any pointer
 * is returned.
 */
#include "garmin/img/GarminRgn.h"

#include "garmin/img/GarminSubImage.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

using model::binary::ByteCursor;
using model::binary::FitsIn;
using model::binary::LoadU16Le;
using model::binary::LoadU24Le;
using model::binary::LoadU32Le;

namespace {

constexpr uint64_t kObjectDataField = 0x15;
// Indexed by ExtKind, so the order must follow that enum.
constexpr uint64_t kExtSectionFields[3] = {0x1D, 0x39, 0x55}; // polygons, polylines, points
constexpr uint32_t kExtTypeRecordSize = 13;
constexpr uint16_t kTreExtHeaderLength = 154;

// The object data of RGN, which must lie in the sub-file.
bool ObjectData(const ByteRange& rgn, uint64_t& offset, uint64_t& length)
{
    ByteCursor header(rgn.data, rgn.size);
    uint32_t o, l;
    if (!header.U32(kObjectDataField, o) || !header.U32(kObjectDataField + 4, l) || !FitsIn(o, l, rgn.size))
        return false;
    offset = o;
    length = l;
    return true;
}

// The record of the subdivision that follows (same level, else the first of the next
// level read), or null.
const uint8_t* NextSubdivision(const GarminTre& tre, unsigned level, uint32_t index)
{
    if (index + 1 < tre.GetSubdivisionCount(level))
        return tre.GetSubdivision(level, index + 1);
    int next = tre.GetLevel(level).next;
    return next >= 0 ? tre.GetSubdivision(static_cast<unsigned>(next), 0) : nullptr;
}

} // namespace

uint32_t GarminRgn::GetSubdivisionSize(const GarminSubImage& image, unsigned level, uint32_t index)
{
    const GarminTre* tre = image.GetTre();
    ByteRange rgn = image.GetSubFile(ImgSubFileType::Rgn);
    uint64_t dataOffset, dataLength;
    if (!tre || !rgn || !ObjectData(rgn, dataOffset, dataLength))
        return 0;
    const uint8_t* record = tre->GetSubdivision(level, index);
    if (!record)
        return 0;
    uint32_t offset = LoadU24Le(record);
    const uint8_t* next = NextSubdivision(*tre, level, index);
    // Without a following subdivision the object data itself is the limit. An offset at or past
    // the limit gives size 0 rather than wrapping.
    uint64_t limit = next ? LoadU24Le(next) : dataLength;
    return limit > offset ? static_cast<uint32_t>(limit - offset) : 0;
}

bool GarminRgn::GetSection(const GarminSubImage& image, unsigned level, uint32_t index, int kind,
                           const uint8_t* subdivision, const uint8_t*& start, const uint8_t*& end)
{
    const GarminTre* tre = image.GetTre();
    ByteRange rgn = image.GetSubFile(ImgSubFileType::Rgn);
    uint64_t dataOffset, dataLength;
    if (kind < kPoints || kind > kPolygons || !tre || !rgn || !ObjectData(rgn, dataOffset, dataLength))
        return false;
    // A given record must belong to `level` and `index`, which are still used below to find the
    // end of the last section.
    if (!subdivision)
        subdivision = tre->GetSubdivision(level, index);
    if (!subdivision)
        return false;
    const uint8_t kinds = subdivision[3];
    if (!(kinds & (0x10 << kind)))
        return false;

    const uint64_t base = LoadU24Le(subdivision);
    int present = 0;
    for (int k = kPoints; k <= kPolygons; ++k)
        present += (kinds & (0x10 << k)) ? 1 : 0;
    // The first section needs no offset, so the table has one entry fewer than there are sections.
    // The kind asked for is present, so the subtraction cannot go below 0. Kinds 0xD0 (points,
    // polylines, polygons) give a 4-byte table: points start at 4, polylines at the first entry,
    // polygons at the second.
    const uint64_t table = 2ull * (present - 1);
    if (!FitsIn(base, table, dataLength))
        return false;
    const uint8_t* data = rgn.data + dataOffset;

    // Start offsets relative to base: the first present kind right after the table, each
    // further one from the table; 0 for an absent kind or the only one.
    uint64_t startOf[4] = {};
    int seen = 0;
    for (int k = kPoints; k <= kPolygons; ++k) {
        if (!(kinds & (0x10 << k)))
            continue;
        startOf[k] = seen == 0 ? table : LoadU16Le(data + base + 2 * (seen - 1));
        ++seen;
    }
    uint64_t from = base + startOf[kind];
    uint64_t to = 0;
    // Absent kinds have start 0 and are passed over, so the section ends at the next one present.
    // The last section finds none and ends with the subdivision.
    for (int k = kind + 1; k <= kPolygons && to == 0; ++k) {
        if (startOf[k] != 0)
            to = base + startOf[k];
    }
    if (to == 0)
        to = base + GetSubdivisionSize(image, level, index);
    if (to > dataLength)
        to = dataLength;
    // Offsets that run backwards are refused; equal ones give an empty section and true.
    if (from > to)
        return false;
    start = data + from;
    end = data + to;
    return true;
}

bool GarminRgn::GetExtSection(const GarminSubImage& image, unsigned level, uint32_t index, int which,
                              const uint8_t*& start, const uint8_t*& end)
{
    const GarminTre* tre = image.GetTre();
    ByteRange rgn = image.GetSubFile(ImgSubFileType::Rgn);
    if (which < kExtPolygons || which > kExtPoints || !tre || !rgn)
        return false;
    ByteCursor header(rgn.data, rgn.size);
    uint32_t sectionOffset, sectionLength;
    if (header.U16Or0(0) < kExtHeaderLength || !header.U32(kExtSectionFields[which], sectionOffset) ||
        !header.U32(kExtSectionFields[which] + 4, sectionLength) ||
        !FitsIn(sectionOffset, sectionLength, rgn.size))
        return false;
    const uint8_t* record = tre->GetExtTypeRecord(level, index);
    if (!record || record[12] == 0)
        return false;

    // A record holds three 4-byte start offsets, one for each ExtKind, and a byte that is 0 when
    // there are no objects.
    uint64_t from = LoadU32Le(record + 4 * which);
    uint64_t to = sectionLength;
    // The following record, in the same table, gives the end.
    ByteCursor treBytes(tre->GetData(), tre->GetSize());
    if (treBytes.U16Or0(0) >= kTreExtHeaderLength) {
        uint64_t tableEnd = uint64_t{treBytes.U32Or0(0x7C)} + treBytes.U32Or0(0x80);
        uint64_t next = static_cast<uint64_t>(record - tre->GetData()) + kExtTypeRecordSize;
        // The next record must lie whole in both the table and the TRE data. For the last record
        // the section's end stays the limit.
        if (FitsIn(next, kExtTypeRecordSize, tableEnd) && FitsIn(next, kExtTypeRecordSize, tre->GetSize()))
            to = LoadU32Le(tre->GetData() + next + 4 * which);
    }
    if (from > to || to > sectionLength)
        return false;
    start = rgn.data + sectionOffset + from;
    end = rgn.data + sectionOffset + to;
    return true;
}
