#include "garmin/img/GarminImgFileComplete.h"

#include <cerrno>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"

using model::binary::FitsIn;
using model::binary::LoadU16Le;

namespace {

// Bytes of the header common to every sub-file but MPS: its length, and the lock flag at 0x0D.
constexpr uint32_t kCommonHeaderBytes = 0x0E;

} // namespace

GarminImgFileComplete::~GarminImgFileComplete()
{
    Close();
}

void GarminImgFileComplete::Close()
{
    m_maps.clear();
    m_view = nullptr;
    m_file.Close();
    ResetCommon();
}

bool GarminImgFileComplete::Open(const std::filesystem::path& path)
{
    uint64_t size = 0;
    if (!BeginOpen(path, size))
        return false;
    if (!m_file.Open(path))
        return Fail(m_file.GetError() == ENOENT ? ImgError::FileNotFound : ImgError::MapFailed,
                    m_file.GetError());
    m_view = m_file.GetView();
    m_fileSize = m_file.GetViewSize();
    if (m_fileSize < kHeaderSize)
        return Fail(ImgError::TooSmall);
    if (ImgError error = ReadHeader(m_view); error != ImgError::None)
        return Fail(error);
    m_path = path;

    WalkTable([this](uint64_t offset) { return m_view + offset; },
              [this](const ImgDirectoryEntry& entry) {
                  ImgSubFileType type = entry.Type();
                  if (type == ImgSubFileType::None)
                      return;
                  MapEntry& map = m_maps[GetImgMapKey(entry.name)];
                  map.name = entry.name;
                  // Only part 0 counts: a sub-file is one run of its declared size from its first block.
                  if (entry.part == 0)
                      map.parts[ToIndex(type)] = Part{entry.firstBlock, entry.size};
              });
    return true;
}

std::unique_ptr<GarminImgFile::SubImageFactory> GarminImgFileComplete::CreateFactory()
{
    return std::make_unique<garmin::img::detail::MapCursor<GarminImgFileComplete, MapTable>>(*this, m_maps);
}

std::unique_ptr<GarminSubImage> GarminImgFileComplete::BuildSubImage(const MapTable::value_type& entry) const
{
    const MapEntry& map = entry.second;
    auto image = std::make_unique<GarminSubImage>(map.name);
    for (int t = 0; t < kImgSubFileTypeCount; ++t) {
        const Part& part = map.parts[t];
        if (part.size == 0)
            continue;
        uint64_t offset = static_cast<uint64_t>(part.firstBlock) * m_blockSize;
        if (offset + 2 >= m_fileSize || !FitsIn(offset, part.size, m_fileSize))
            continue;
        const uint8_t* data = m_view + offset;
        auto type = static_cast<ImgSubFileType>(t);
        if (type != ImgSubFileType::Mps) {
            if (part.size < kCommonHeaderBytes) {
                image->AddDamage(type, StrFormat(L"%u bytes are too few for its header", part.size));
                continue;
            }
            uint64_t headerLength = LoadU16Le(data);
            if (offset + headerLength >= m_fileSize || headerLength > part.size) {
                image->AddDamage(type,
                                 StrFormat(L"its header (%u bytes) is longer than the sub-file (%u bytes)",
                                           static_cast<unsigned>(headerLength), part.size));
                continue;
            }
            if (data[0x0D] != 0) {
                image->AddDamage(type, L"locked (encrypted): not read");
                continue;
            }
        }
        image->Attach(type, ByteRange{data, part.size});
    }
    image->CheckSections();
    return image;
}
