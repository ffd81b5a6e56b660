/*
 * Parse reads the header and level records once and fills the sixteen level slots; the other
 * methods then compute record addresses from a slot and check them against the end of the section.
 * Subdivisions are numbered both within their level and globally across levels in reading order,
 * and a slot's indexBase converts between the two. Slots for absent levels are filled last with
 * copies, so code that needs a map's own levels must ask IsLevelPresent.
 */
#include "garmin/img/GarminTre.h"

#include <algorithm>
#include <cmath>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

using model::binary::ByteCursor;
using model::binary::LoadI24Le;
using model::binary::LoadU16Le;

namespace {

constexpr uint32_t kSubdivisionFieldBytes = 14; // what is read of every record
constexpr uint32_t kExtTypeRecordSize = 13;
constexpr uint16_t kExtTypeHeaderLength = 154;

} // namespace

void GarminTre::Parse(const uint8_t* data, uint32_t size)
{
    *this = GarminTre();
    m_data = data;
    m_size = data ? size : 0;
    ByteCursor tre(m_data, m_size);

    // Coordinates are signed 24-bit map units: 0x400000 is 90 degrees and 0x800000 is -180. +180
    // does not fit, so an east edge on the date line reads as -180 and is turned round below.
    m_north = tre.I24Or0(0x15) * kMapUnit;
    m_east = tre.I24Or0(0x18) * kMapUnit;
    m_south = tre.I24Or0(0x1B) * kMapUnit;
    m_west = tre.I24Or0(0x1E) * kMapUnit;
    if (m_east < m_west && m_east == -180.0)
        m_east = 180.0;

    uint64_t levelsBegin, levelsEnd, subdivBegin, subdivEnd;
    tre.SectionAt(0x21, levelsBegin, levelsEnd);
    tre.SectionAt(0x29, subdivBegin, subdivEnd);
    m_subdivisionsEnd = m_data + subdivEnd;

    // 255 means none found yet; a slot number is at most 15.
    uint8_t firstUsed = 255;
    int previous = -1;
    bool seen[kLevels] = {};
    uint64_t running = subdivBegin; // offset of the current level's first subdivision
    uint32_t index = 0;
    const uint32_t recordCount = static_cast<uint32_t>((levelsEnd - levelsBegin) / 4);
    for (uint32_t k = 0; k < recordCount; ++k) {
        if (running >= subdivEnd) {
            // The final level record was not reached, so no level may use the 14-byte stride; null
            // makes GetSubdivisionRecordSize answer 16 for all of them.
            m_lastLevelRecord = nullptr;
            break;
        }
        const uint8_t* record = m_data + levelsBegin + 4ull * k;
        int slot = record[0] & 0x0F;
        if (seen[slot])
            break; // a level number twice would chain the levels into a loop
        seen[slot] = true;
        GarminTreLevel& level = m_levels[slot];
        // 24 bits give 360 / 2^24 degrees, exactly one map unit; each bit fewer doubles the unit.
        level.scale = std::ldexp(360.0, -static_cast<int>(record[1] & 0x1F));
        level.levelRecord = record;
        level.firstSubdivision = m_data + running;
        level.indexBase = index;
        if (previous >= 0)
            m_levels[previous].next = slot;
        previous = slot;
        m_lastLevelRecord = record;

        uint32_t count = LoadU16Le(record + 2);
        if (firstUsed == 255) {
            uint64_t stride = (k + 1 == recordCount) ? kSubdivisionFieldBytes : 16;
            // A level counts as used once a subdivision has a nonzero byte 3. The bound covers
            // just the four bytes needed for that test.
            for (uint64_t i = 0, at = running; i < count && at + 4 <= subdivEnd; ++i, at += stride) {
                if (m_data[at + 3] != 0) {
                    firstUsed = static_cast<uint8_t>(slot);
                    break;
                }
            }
        }
        // Level counts of 1, 3 and 20 put the first subdivisions 0, 16 and 64 bytes into the
        // section, with index bases 0, 1 and 4. Counting 16 for the final level too does no harm,
        // as no level follows it.
        running += 16ull * count;
        index += count;
    }
    m_firstUsedLevel = firstUsed == 255 ? 0 : firstUsed;

    // Subdivisions the level records list whose records the section does not hold.
    uint64_t at = subdivBegin;
    // Runs over all level records again, since the loop above may have stopped early.
    for (uint32_t k = 0; k < recordCount; ++k) {
        const uint64_t count = LoadU16Le(m_data + levelsBegin + 4ull * k + 2);
        const uint64_t stride = (k + 1 == recordCount) ? kSubdivisionFieldBytes : 16;
        uint64_t held = 0;
        // Only the first 14 bytes of a record must fit: with 100 bytes left and a stride of 16,
        // (100 - 14) / 16 + 1 = 6 are held, so a count of 10 leaves 4 missing.
        if (at + kSubdivisionFieldBytes <= subdivEnd)
            held = std::min(count, (subdivEnd - at - kSubdivisionFieldBytes) / stride + 1);
        m_missingSubdivisions += static_cast<uint32_t>(count - held);
        at += 16 * count;
    }

    if (previous >= 0) {
        // Copied by value and carried upwards through the slots. If level 3 and then level 1 were
        // read, slots 0 and 2 copy level 1 and slots 4 to 15 copy level 3.
        GarminTreLevel last = m_levels[previous];
        for (GarminTreLevel& level : m_levels) {
            if (level.levelRecord) {
                last = level;
            } else {
                level.scale = last.scale;
                level.levelRecord = last.levelRecord;
                level.firstSubdivision = last.firstSubdivision;
                level.next = last.next;
                level.indexBase = 0;
            }
        }
    }
}

uint16_t GarminTre::GetHeaderLength() const
{
    return ByteCursor(m_data, m_size).U16Or0(0);
}

bool GarminTre::IsLevelPresent(unsigned level) const
{
    // A copied slot keeps its source's record, whose number differs from the slot's own.
    return level < kLevels && m_levels[level].levelRecord && (m_levels[level].levelRecord[0] & 0x0F) == level;
}

uint32_t GarminTre::GetLevelBits(unsigned level) const
{
    if (level >= kLevels || !m_levels[level].levelRecord)
        return 0;
    return m_levels[level].levelRecord[1] & 0x1F;
}

uint32_t GarminTre::GetSubdivisionCount(unsigned level) const
{
    if (level >= kLevels || !m_levels[level].levelRecord)
        return 0;
    return LoadU16Le(m_levels[level].levelRecord + 2);
}

uint32_t GarminTre::GetSubdivisionRecordSize(unsigned level) const
{
    // Comparing record addresses also gives 14 for slots that copy the last level read.
    if (level < kLevels && m_levels[level].levelRecord && m_levels[level].levelRecord == m_lastLevelRecord)
        return 14;
    return 16;
}

const uint8_t* GarminTre::GetSubdivision(unsigned level, uint32_t i) const
{
    if (level >= kLevels || i >= GetSubdivisionCount(level))
        return nullptr;
    const uint8_t* first = m_levels[level].firstSubdivision;
    // Worked out in 64 bits as an offset, so a large index cannot wrap or form a pointer outside
    // the data before the check.
    uint64_t offset =
        static_cast<uint64_t>(first - m_data) + static_cast<uint64_t>(GetSubdivisionRecordSize(level)) * i;
    uint64_t end = static_cast<uint64_t>(m_subdivisionsEnd - m_data);
    if (offset >= end || end - offset < kSubdivisionFieldBytes)
        return nullptr;
    return m_data + offset;
}

bool GarminTre::GetSubdivisionCentre(unsigned level, uint32_t i, double& latitude, double& longitude,
                                     double& width, double& height) const
{
    const uint8_t* record = GetSubdivision(level, i);
    if (!record)
        return false;
    double scale = m_levels[level].scale;
    longitude = LoadI24Le(record + 4) * kMapUnit;
    latitude = LoadI24Le(record + 7) * kMapUnit;
    // The fields hold half extents in level units: 100 means 100 units either side of the centre
    // unit, 201 in full. The top bit of the width field is not part of the width.
    width = (2.0 * (LoadU16Le(record + 10) & 0x7FFF) + 1.0) * scale;
    height = (2.0 * LoadU16Le(record + 12) + 1.0) * scale;
    return true;
}

bool GarminTre::GetSubdivisionBounds(unsigned level, uint32_t i, double& north, double& east, double& south,
                                     double& west) const
{
    double latitude, longitude, width, height;
    if (!GetSubdivisionCentre(level, i, latitude, longitude, width, height))
        return false;
    north = latitude + height / 2.0;
    south = north - height;
    west = longitude - width / 2.0;
    east = west + width;
    // Clamping comes last because south and east derive from the unclamped edges. Centre 89 with
    // height 4 gives 91 and 87; clamping north first would move south to 86.
    north = std::min(north, 90.0);
    south = std::max(south, -90.0);
    west = std::max(west, -180.0);
    east = std::min(east, 180.0);
    return true;
}

const uint8_t* GarminTre::GetExtTypeRecord(unsigned level, uint32_t i) const
{
    ByteCursor tre(m_data, m_size);
    // The header must be long enough to hold the fields at 0x7C to 0x85, and the section longer
    // than 12 bytes, so that one 13-byte record fits.
    if (tre.U16Or0(0) < kExtTypeHeaderLength || tre.U32Or0(0x80) <= 12 ||
        tre.U16Or0(0x84) != kExtTypeRecordSize)
        return nullptr;
    if (level >= kLevels || i >= GetSubdivisionCount(level))
        return nullptr;
    uint64_t begin, end;
    tre.SectionAt(0x7C, begin, end);
    // The records follow the global numbering: index base 4 and subdivision 2 give record 6, 78
    // bytes into the section.
    uint64_t offset = begin + (static_cast<uint64_t>(m_levels[level].indexBase) + i) * kExtTypeRecordSize;
    if (offset >= end || end - offset < kExtTypeRecordSize)
        return nullptr;
    return m_data + offset;
}

// Every level the map has is searched: the first used level holds objects too, and in a
// map of one used level (mkgmap's --levels=0:24) it is the only level that does. Slots
// that copy another level are skipped; their index base is not theirs.
bool GarminTre::LocateSubdivision(uint32_t globalIndex, unsigned& level, uint32_t& index) const
{
    for (unsigned l = 0; l < kLevels; ++l) {
        uint32_t base = m_levels[l].indexBase;
        uint32_t count = GetSubdivisionCount(l);
        // Testing against base first keeps the unsigned subtraction from wrapping. With bases 0, 1
        // and 4, global index 5 is subdivision 1 of the level with base 4.
        if (IsLevelPresent(l) && globalIndex >= base && globalIndex - base < count) {
            level = l;
            index = globalIndex - base;
            return true;
        }
    }
    return false;
}
