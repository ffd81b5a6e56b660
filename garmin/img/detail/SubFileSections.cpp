/*
 * Compares the places that sub-file headers and subdivision records point to with the data really
 * present, and appends a damage entry for what falls outside. CheckSubFileSections is driven by
 * the kSections table and handles one sub-file per call. CheckSubdivisions needs the whole image,
 * because it holds TRE records against the length of the RGN object data. Both go on after a
 * finding and change nothing but the list.
 */
#include "garmin/img/detail/SubFileSections.h"

#include <cstdint>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"

using model::binary::ByteCursor;
using model::binary::FitsIn;

namespace garmin::img::detail {
namespace {

// One row per section to check; a section without a row goes unchecked. For the level records the
// offset is at 0x21 and the length at 0x25, so the header must reach 0x29.
struct Section {
    ImgSubFileType type;
    uint32_t field;     // u32 offset here, u32 length after it
    uint16_t minHeader; // the field exists only in headers at least this long
    const char* name;
};

// What the decoders read; a header too short for a field has no such section.
constexpr Section kSections[] = {
    {ImgSubFileType::Tre, 0x21, 0x29, "level records"},
    {ImgSubFileType::Tre, 0x29, 0x31, "subdivision records"},
    {ImgSubFileType::Tre, 0x7C, 154, "extended-type records"},
    {ImgSubFileType::Rgn, 0x15, 0x1D, "object data"},
    {ImgSubFileType::Rgn, 0x1D, 125, "extended polygons"},
    {ImgSubFileType::Rgn, 0x39, 125, "extended polylines"},
    {ImgSubFileType::Rgn, 0x55, 125, "extended points"},
    {ImgSubFileType::Lbl, 0x15, 0x1D, "labels"},
    {ImgSubFileType::Lbl, 0x1F, 0x27, "countries"},
    {ImgSubFileType::Lbl, 0x2D, 0x35, "regions"},
    {ImgSubFileType::Lbl, 0x3B, 0x43, "cities"},
    {ImgSubFileType::Lbl, 0x57, 0x5F, "POI records"},
    {ImgSubFileType::Lbl, 0x72, 0x7A, "ZIP records"},
    {ImgSubFileType::Net, 0x15, 0x1D, "road records"},
    {ImgSubFileType::Net, 0x27, 0x2F, "road index"},
    {ImgSubFileType::Nod, 0x15, 0x1D, "nodes"},
    {ImgSubFileType::Nod, 0x25, 0x2D, "road data"},
    {ImgSubFileType::Nod, 0x31, 0x39, "boundary nodes"},
};

std::string PartName(ImgSubFileType type, const char* section)
{
    return std::string(GetImgSubFileTypeName(type)) + " " + section;
}

} // namespace

void CheckSubFileSections(const std::string& map, ImgSubFileType type, ByteRange range, ImgDamageList& damage)
{
    if (!range)
        return;
    const ByteCursor header(range.data, range.size);
    const uint16_t headerLength = header.U16Or0(0);
    for (const Section& s : kSections) {
        // A header length of 0 is below every minimum, so such a sub-file gets no section entries.
        if (s.type != type || headerLength < s.minHeader)
            continue;
        uint32_t offset = 0, length = 0;
        if (!header.U32(s.field, offset) || !header.U32(s.field + 4, length))
            continue;
        // An empty section has no bytes to lose, so its offset is ignored. With a sub-file of 1000
        // bytes, offset 900 and length 200 end at 1100 and are reported.
        if (length != 0 && !FitsIn(offset, length, range.size)) {
            damage.push_back({map, PartName(type, s.name),
                              StrFormat(L"%u bytes at offset %u lie past the end of the sub-file (%u bytes)",
                                        length, offset, range.size)});
        }
    }
}

void CheckSubdivisions(const GarminSubImage& image, ImgDamageList& damage)
{
    const GarminTre* tre = image.GetTre();
    if (!tre)
        return;
    const std::string map = image.GetNameText();
    if (uint32_t missing = tre->GetMissingSubdivisions()) {
        damage.push_back({map, "TRE subdivision records",
                          StrFormat(L"%u of the subdivisions the levels list are missing", missing)});
    }
    const ByteRange rgn = image.GetSubFile(ImgSubFileType::Rgn);
    if (!rgn)
        return;
    const ByteCursor header(rgn.data, rgn.size);
    // These are the offset and length fields of the table's object data row, which is why a misfit
    // returns here without a second entry.
    uint32_t offset = 0, length = 0;
    if (!header.U32(0x15, offset) || !header.U32(0x19, length) || !FitsIn(offset, length, rgn.size))
        return; // reported with the sections
    uint32_t pastEnd = 0, total = 0;
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        if (!tre->IsLevelPresent(level))
            continue;
        for (uint32_t i = 0; i < tre->GetSubdivisionCount(level); ++i) {
            const uint8_t* record = tre->GetSubdivision(level, i);
            // A null record ends this level but not the check: the remaining levels are still
            // visited, and total counts the records actually read.
            if (!record)
                break;
            ++total;
            // A record's first three bytes are compared as its start within the object data.
            // Starting exactly at the end is accepted: with length 500, a start of 500 passes and
            // 501 is counted.
            if (model::binary::LoadU24Le(record) > length)
                ++pastEnd;
        }
    }
    // One entry sums up the whole map, so a badly cut file does not fill the list with a line per
    // subdivision.
    if (pastEnd != 0) {
        damage.push_back({map, "RGN object data",
                          StrFormat(L"%u of %u subdivisions start past the end of the object data (%u bytes)",
                                    pastEnd, total, length)});
    }
}

} // namespace garmin::img::detail
