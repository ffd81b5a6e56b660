/*
 * Walks the record chain of a TDB once from start to end and keeps only the number from the first
 * 'B' record. The object counts as open only if the whole chain checks out, so damage after that
 * record still rejects the file.
 */
#include "garmin/img/GarminTdbFile.h"

#include "model/binary/Endian.h"

namespace {

// A little-endian field of `bytes` bytes at p.
uint32_t Field(const uint8_t* p, uint32_t bytes)
{
    return model::binary::LoadLeUpTo32(p, bytes);
}

} // namespace

bool GarminTdbFile::Open(const std::filesystem::path& path)
{
    // Cleared before reading, so a failed Read does not leave the previous file's number in place.
    m_valid = false;
    m_overview = 0;
    if (!m_file.Read(path))
        return false;
    return Attach(m_file.GetData(), m_file.GetSize());
}

bool GarminTdbFile::Attach(const uint8_t* data, size_t size)
{
    m_valid = false;
    m_overview = 0;
    if (!data || size < 3)
        return false;
    bool first = true;
    bool overview = false;
    uint32_t number = 0;
    size_t at = 0;
    while (at < size) {
        // A record header needs its type, its length and at least one byte after them.
        if (size - at < 4)
            return false;
        const uint8_t type = data[at];
        const uint32_t length = Field(data + at + 1, 2);
        if (first && (type != 'P' || length < 10))
            return false;
        first = false;
        // At least 4 bytes remain here, so the subtraction cannot wrap.
        if (size - at - 3 < length)
            return false;
        if (type == 'B') {
            if (length < 27)
                return false;
            // Later 'B' records are still checked for length, but do not replace the number.
            if (!overview) {
                number = Field(data + at + 3, 4);
                overview = true;
            }
        }
        at += 3 + static_cast<size_t>(length);
    }
    m_valid = overview;
    m_overview = overview ? number : 0;
    return m_valid;
}
