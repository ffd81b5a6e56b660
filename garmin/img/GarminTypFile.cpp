#include "garmin/img/GarminTypFile.h"

#include <cerrno>
#include <cstring>

#include "model/binary/ByteCursor.h"

using model::binary::ByteCursor;
using model::binary::FitsIn;

namespace {

constexpr char kSignature[] = "GARMIN TYP";
constexpr uint32_t kSignatureOffset = 0x02;
constexpr uint32_t kCodePage = 0x15;
constexpr uint32_t kDataTable = 0x17;  // three (offset, length) pairs
constexpr uint32_t kIndexTable = 0x33; // three (offset, record size u16, length) triples
constexpr uint32_t kDrawOrder = 0x51;  // offset, record size u16, length

} // namespace

GarminTypFile::GarminTypFile() = default;
GarminTypFile::~GarminTypFile() = default;

void GarminTypFile::Reset()
{
    m_file.Clear();
    m_data = nullptr;
    m_size = 0;
    m_codePage = 0;
    for (Section& section : m_sections)
        section = Section();
    m_drawOrderOffset = m_drawOrderLength = m_drawOrderRecordSize = 0;
}

bool GarminTypFile::Open(const std::filesystem::path& path)
{
    Reset();
    // A TYP file is small: read whole rather than mapped, so that a file truncated by
    // another program cannot take the process down.
    FileBytes file;
    if (!file.Read(path)) {
        errno = file.GetError();
        return false;
    }
    if (file.GetSize() > UINT32_MAX || !Attach(file.GetData(), static_cast<uint32_t>(file.GetSize()))) {
        errno = 0;
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool GarminTypFile::Attach(const uint8_t* data, uint32_t size)
{
    Reset();
    if (!data || size < kMinSize)
        return false;
    const ByteCursor header(data, size);
    Section sections[kKindCount];
    for (int kind = 0; kind < kKindCount; ++kind) {
        Section& s = sections[kind];
        s.dataOffset = header.U32Or0(kDataTable + 8u * kind);
        s.dataLength = header.U32Or0(kDataTable + 8u * kind + 4);
        s.indexOffset = header.U32Or0(kIndexTable + 10u * kind);
        s.recordSize = header.U16Or0(kIndexTable + 10u * kind + 4);
        s.indexLength = header.U32Or0(kIndexTable + 10u * kind + 6);
    }
    const uint32_t drawOrderOffset = header.U32Or0(kDrawOrder);
    const uint32_t drawOrderRecordSize = header.U16Or0(kDrawOrder + 4);
    const uint32_t drawOrderLength = header.U32Or0(kDrawOrder + 6);

    // Sums in 64 bits: in 32 a hostile header wraps past the checks.
    const bool signed_ = std::memcmp(data + kSignatureOffset, kSignature, sizeof kSignature - 1) == 0;
    if (!signed_ && !FitsIn(drawOrderOffset, drawOrderLength, size))
        return false;
    for (const Section& s : sections)
        if (!FitsIn(s.dataOffset, s.dataLength, size) || !FitsIn(s.indexOffset, s.indexLength, size))
            return false;

    m_data = data;
    m_size = size;
    m_codePage = header.U16Or0(kCodePage);
    std::memcpy(m_sections, sections, sizeof sections);
    m_drawOrderOffset = drawOrderOffset;
    m_drawOrderLength = drawOrderLength;
    m_drawOrderRecordSize = drawOrderRecordSize;
    return true;
}

uint32_t GarminTypFile::GetDrawOrderCount() const
{
    if (!m_data || m_drawOrderRecordSize == 0)
        return 0;
    return m_drawOrderLength / m_drawOrderRecordSize;
}

const uint8_t* GarminTypFile::GetDrawOrderRecord(uint32_t index) const
{
    if (!m_data || m_drawOrderRecordSize != kDrawOrderRecordSize)
        return nullptr;
    const uint64_t start = static_cast<uint64_t>(index) * kDrawOrderRecordSize;
    if (start >= m_drawOrderLength)
        return nullptr;
    const uint64_t at = m_drawOrderOffset + start;
    // The whole record must lie in the image: its mask is read after the type.
    if (!FitsIn(at, kDrawOrderRecordSize, m_size))
        return nullptr;
    return m_data + at;
}
