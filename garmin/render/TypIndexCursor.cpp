/*
 * Steps through the fixed-size index records of one TYP section and turns each into a type code
 * and a cursor on its definition.
 */
#include "garmin/render/TypIndexCursor.h"

TypIndexCursor::TypIndexCursor(const GarminTypFile& file, GarminTypFile::Kind kind)
    : m_image(file.GetData(), file.GetSize()), m_section(file.GetSection(kind)),
      m_points(kind == GarminTypFile::kPoints), m_position(m_section.indexOffset),
      m_end(uint64_t{m_section.indexOffset} + m_section.indexLength)
{
    if (m_section.recordSize < 3)
        m_position = m_end = 0;
}

bool TypIndexCursor::Next(uint32_t& code, model::binary::ByteCursor& definition)
{
    const uint32_t size = m_section.recordSize;
    // A record of fewer than 3 bytes holds no offset; one of 0 bytes would never advance.
    const uint8_t* record = size >= 3 && m_position + size <= m_end ? m_image.At(m_position, size) : nullptr;
    uint64_t offset = 0;
    if (record) {
        // The offset follows the type word, least significant byte first.
        for (uint32_t i = size; i > 2; --i)
            offset = (i - 2 > 4 && record[i - 1] != 0) ? UINT64_MAX : offset << 8 | record[i - 1];
    }
    // Clearing both bounds makes the stop permanent: every later call fails the range test as
    // well.
    if (!record || offset >= m_section.dataLength) {
        m_position = m_end = 0;
        return false;
    }
    m_position += size;
    const uint32_t t = static_cast<uint32_t>(record[0] | record[1] << 8);
    // For a point, t = 0x0341 gives 0x1A01, type above subtype. A line or polygon with t = 0x0340
    // gives just 0x1A, while t = 0x2022 is above 0x1FFF and gives 0x10102.
    code = m_points || t > 0x1FFF ? (t >> 5) << 8 | (t & 0x1F) : t >> 5;
    const uint64_t start = uint64_t{m_section.dataOffset} + offset;
    const uint8_t* at = m_image.At(start, 0);
    definition = model::binary::ByteCursor(at, at ? m_image.Size() - start : 0);
    return true;
}
