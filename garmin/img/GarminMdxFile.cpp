#include "garmin/img/GarminMdxFile.h"

#include "platform/FileBytes.h"

namespace {

constexpr size_t kRecordsOffset = 14;
constexpr size_t kRecordSize = 12;

uint32_t U32(const uint8_t* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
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
    const uint64_t count = U32(data + 10);
    if (count > (size - kRecordsOffset) / kRecordSize)
        return false;
    m_numbers.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i)
        m_numbers.push_back(U32(data + kRecordsOffset + i * kRecordSize + 8));
    m_valid = true;
    return true;
}
