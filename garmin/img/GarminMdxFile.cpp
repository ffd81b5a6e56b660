/*
 * Reads map numbers from a table of fixed-size records; Open loads the bytes and Attach decodes
 * them. Both drop the earlier result first, so a failure leaves the list empty.
 */
#include "garmin/img/GarminMdxFile.h"

#include "model/binary/Endian.h"
#include "platform/FileBytes.h"

namespace {

constexpr size_t kRecordsOffset = 14;
constexpr size_t kRecordSize = 12;

// A little-endian field of `bytes` bytes at p.
uint32_t Field(const uint8_t* p, uint32_t bytes)
{
    return model::binary::LoadLeUpTo32(p, bytes);
}

} // namespace

bool GarminMdxFile::Open(const std::filesystem::path& path)
{
    m_valid = false;
    m_numbers.clear();
    FileBytes file;
    if (!file.Read(path))
        return false;
    return Attach(file.GetData(), file.GetSize());
}

bool GarminMdxFile::Attach(const uint8_t* data, size_t size)
{
    m_valid = false;
    m_numbers.clear();
    if (!data || size < 15)
        return false;
    const uint64_t count = Field(data + 10, 4);
    // Dividing the space left bounds the count before memory is reserved: 38 bytes hold (38 - 14)
    // / 12 = 2 records.
    if (count > (size - kRecordsOffset) / kRecordSize)
        return false;
    m_numbers.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i)
        m_numbers.push_back(Field(data + kRecordsOffset + i * kRecordSize + 8, 4));
    m_valid = true;
    return true;
}
