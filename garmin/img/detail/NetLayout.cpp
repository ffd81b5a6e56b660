#include "garmin/img/detail/NetLayout.h"

#include <algorithm>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/detail/ByteCursor.h"

namespace garmin::detail {
namespace {

void SectionAt(const ByteCursor& file, uint64_t field, const uint8_t*& begin, const uint8_t*& end)
{
    uint64_t offset = std::min<uint64_t>(file.U32Or0(field), file.Size());
    uint64_t length = std::min<uint64_t>(file.U32Or0(field + 4), file.Size() - offset);
    begin = file.Data() + offset;
    end = begin + length;
}

} // namespace

bool NetLayout::Read(const GarminSubImage* image)
{
    *this = NetLayout();
    ByteRange net = image ? image->GetSubFile(ImgSubFileType::Net) : ByteRange{};
    if (!net)
        return false;
    ByteCursor header(net.data, net.size);
    SectionAt(header, 0x15, roads, roadsEnd);
    roadShift = header.U8Or0(0x1D);
    SectionAt(header, 0x27, index, indexEnd);
    indexRecordSize = header.U16Or0(0x2F);
    ByteRange nodFile = image->GetSubFile(ImgSubFileType::Nod);
    if (nodFile) {
        nod = nodFile.data;
        SectionAt(ByteCursor(nodFile.data, nodFile.size), 0x25, roadData, roadDataEnd);
    }
    return true;
}

const uint8_t* NetLayout::RoadAt(uint32_t offset) const
{
    if (!roads || roadShift >= 32)
        return nullptr;
    uint64_t at = static_cast<uint64_t>(offset) << roadShift;
    return FitsIn(at, 3, static_cast<uint64_t>(roadsEnd - roads)) ? roads + at : nullptr;
}

} // namespace garmin::detail
