#include "garmin/img/GarminImgFileTiled.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"
#include "platform/FileDescriptor.h"
#include "platform/MappedFile.h"
#include "platform/MemoryStatus.h"
#include "platform/RegularFile.h"

using model::binary::FitsIn;
using model::binary::LoadU16Le;

namespace {

// Sub-files of this size or less are too small to hold anything but a header.
constexpr uint32_t kMinSubFileSize = 20;
// Table entries are read this many at a time.
constexpr uint64_t kTableChunk = 64 * ImgDirectoryEntry::kSize;

} // namespace

GarminImgFileTiled::GarminImgFileTiled() = default;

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
    int openError = 0;
    FileDescriptor fd(OpenRegularFile(path, size, openError));
    if (!fd.IsOpen())
        return Fail(openError == ENOENT ? ImgError::FileNotFound : ImgError::OpenFailed, openError);
    m_fileSize = size;
    std::array<uint8_t, kHeaderSize> header{};
    if (!fd.ReadAt(0, header.data(), kHeaderSize))
        return Fail(ImgError::ReadFailed, errno);
    if (ImgError error = ReadHeader(header.data()); error != ImgError::None)
        return Fail(error);
    m_path = path;

    std::vector<uint8_t> chunk;
    uint64_t chunkOffset = 0;
    WalkTable(
        [&](uint64_t offset) -> const uint8_t* {
            if (chunk.empty() || offset < chunkOffset ||
                offset + ImgDirectoryEntry::kSize > chunkOffset + chunk.size()) {
                uint64_t length = std::min(kTableChunk, m_fileSize - offset);
                chunk.resize(static_cast<size_t>(length));
                chunkOffset = offset;
                if (length < ImgDirectoryEntry::kSize || !fd.ReadAt(offset, chunk.data(), length)) {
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
    if (GetAvailableAddressSpace() < kMinFreeAddressSpace)
        return nullptr;
    const auto& slots = map.second;
    auto image = std::make_unique<GarminSubImage>(map.first);
    for (int t = 0; t < kImgSubFileTypeCount; ++t) {
        const Slot& slot = slots[t];
        auto type = static_cast<ImgSubFileType>(t);
        // Sub-files past the end of the file are in the container's list already.
        if (slot.size == 0 || !FitsIn(slot.offset, slot.size, m_fileSize))
            continue;
        if (slot.size <= kMinSubFileSize) {
            image->AddDamage(type, StrFormat(L"%u bytes are too few for its header", slot.size));
            continue;
        }
        MappedFile mapping;
        if (!mapping.Open(m_path, slot.offset, slot.size)) {
            image->AddDamage(type, L"cannot be mapped into memory");
            continue;
        }
        const uint8_t* data = mapping.GetView();
        if (type != ImgSubFileType::Mps) {
            if (LoadU16Le(data) >= slot.size) {
                image->AddDamage(type,
                                 StrFormat(L"its header (%u bytes) is longer than the sub-file (%u bytes)",
                                           static_cast<unsigned>(LoadU16Le(data)), slot.size));
                continue;
            }
            if (data[0x0D] != 0) {
                image->AddDamage(type, L"locked (encrypted): not read");
                continue;
            }
        }
        image->Attach(type, ByteRange{data, slot.size}, std::move(mapping));
    }
    image->CheckSections();
    return image;
}
