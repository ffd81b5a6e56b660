/*
 * Locates the road sections of a map from its NET and NOD headers and resolves road offsets within
 * them. Read must come before RoadAt; the pointers refer into the sub-file bytes, which must
 * outlive the layout.
 */
#include "garmin/img/detail/NetLayout.h"

#include "garmin/img/GarminSubImage.h"
#include "model/binary/ByteCursor.h"

using model::binary::ByteCursor;
using model::binary::FitsIn;

namespace garmin::img::detail {
bool NetLayout::Read(const GarminSubImage* image)
{
    *this = NetLayout();
    ByteRange net = image ? image->GetSubFile(ImgSubFileType::Net) : ByteRange{};
    if (!net)
        return false;
    ByteCursor header(net.data, net.size);
    header.SectionAt(0x15, roads, roadsEnd);
    roadShift = header.U8Or0(0x1D);
    header.SectionAt(0x27, index, indexEnd);
    indexRecordSize = header.U16Or0(0x2F);
    ByteRange nodFile = image->GetSubFile(ImgSubFileType::Nod);
    if (nodFile) {
        nod = nodFile.data;
        ByteCursor(nodFile.data, nodFile.size).SectionAt(0x25, roadData, roadDataEnd);
    }
    return true;
}

const uint8_t* NetLayout::RoadAt(uint32_t offset) const
{
    if (!roads || roadShift >= 32)
        return nullptr;
    // Offsets are stored in units of 1 << roadShift bytes: 0x10 with shift 2 is byte 0x40.
    // Widening first keeps high bits.
    uint64_t at = static_cast<uint64_t>(offset) << roadShift;
    return FitsIn(at, 3, static_cast<uint64_t>(roadsEnd - roads)) ? roads + at : nullptr;
}

} // namespace garmin::img::detail
