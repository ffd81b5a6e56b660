#include "garmin/img/GarminImgFileTiled.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "garmin/img/CMemMapFile.h"
#include "garmin/img/detail/AddressSpace.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "platform/FileDescriptor.h"

using model::binary::FitsIn;
using model::binary::LoadU16Le;

namespace {

// Sub-files of this size or less are too small to hold anything but a header.
constexpr uint32_t kMinSubFileSize = 20;
// Table entries are read this many at a time.
constexpr uint64_t kTableChunk = 64 * ImgDirectoryEntry::kSize;

// Reads exactly `length` bytes at `offset`; false on a short read (errno 0) or an error.
bool ReadAt(int fd, uint64_t offset, uint8_t* out, uint64_t length)
{
    while (length > 0) {
        ssize_t n = ::pread(fd, out, static_cast<size_t>(length), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        length -= static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace

GarminImgFileTiled::GarminImgFileTiled() : m_granularity(CMemMapFile::AllocationGranularity()) {}

GarminImgFileTiled::~GarminImgFileTiled()
{
    Close();
}

void GarminImgFileTiled::Close()
{
    m_open = false;
    m_maps.clear();
    ResetCommon();
}

bool GarminImgFileTiled::Open(const std::filesystem::path& path)
{
    uint64_t size = 0;
    if (!BeginOpen(path, size))
        return false;
    // The table is read here; each sub-file is mapped later by path, so no descriptor
    // stays open per container.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return Fail(errno == ENOENT ? ImgError::FileNotFound : ImgError::OpenFailed, errno);
    m_fileSize = size;
    std::array<uint8_t, kHeaderSize> header{};
    if (!ReadAt(fd.Get(), 0, header.data(), kHeaderSize))
        return Fail(ImgError::ReadFailed, errno);
    if (ImgError error = ReadHeader(header.data()); error != ImgError::None)
        return Fail(error);
    m_path = path;

    std::vector<uint8_t> chunk;
    uint64_t chunkOffset = 0;
    WalkTable(
        [&](uint64_t offset) -> const uint8_t* {
            if (chunk.empty() || offset < chunkOffset || offset + ImgDirectoryEntry::kSize > chunkOffset + chunk.size()) {
                uint64_t length = std::min(kTableChunk, m_fileSize - offset);
                chunk.resize(static_cast<size_t>(length));
                chunkOffset = offset;
                if (length < ImgDirectoryEntry::kSize || !ReadAt(fd.Get(), offset, chunk.data(), length)) {
                    chunk.clear();
                    return nullptr;
                }
            }
            return chunk.data() + (offset - chunkOffset);
        },
        [this](const ImgDirectoryEntry& entry) {
            ImgSubFileType type = entry.Type();
            if (type == ImgSubFileType::None || entry.part != 0 || entry.size == 0)
                return;
            m_maps[entry.name][ToIndex(type)] =
                Slot{static_cast<uint64_t>(entry.firstBlock) * m_blockSize, entry.size};
        });
    m_open = true;
    return true;
}

std::unique_ptr<GarminImgFile::SubImageFactory> GarminImgFileTiled::CreateFactory()
{
    return std::make_unique<garmin::img::detail::MapCursor<GarminImgFileTiled, MapTable>>(*this, m_maps);
}

std::unique_ptr<GarminSubImage> GarminImgFileTiled::BuildSubImage(const MapTable::value_type& map) const
{
    if (garmin::img::detail::GetAvailableAddressSpace() < kMinFreeAddressSpace)
        return nullptr;
    const auto& slots = map.second;
    auto image = std::make_unique<GarminSubImage>(map.first);
    for (int t = 0; t < kImgSubFileTypeCount; ++t) {
        const Slot& slot = slots[t];
        if (slot.size <= kMinSubFileSize || !FitsIn(slot.offset, slot.size, m_fileSize))
            continue;
        uint64_t lead = slot.offset % m_granularity;
        auto mapping = std::make_unique<CMemMapFile>();
        if (!mapping->Open(m_path, slot.offset - lead, slot.size + lead))
            continue;
        const uint8_t* data = mapping->Lock() + lead;
        auto type = static_cast<ImgSubFileType>(t);
        if (type != ImgSubFileType::Mps && (LoadU16Le(data) >= slot.size || data[0x0D] != 0))
            continue;   // header longer than the sub-file, or locked (encrypted)
        image->Attach(type, ByteRange{data, slot.size}, std::move(mapping));
    }
    return image;
}
