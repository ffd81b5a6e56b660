/*
 * Walks the fixed-size entries of the road index and resolves each to a road record and label
 * offset through the layout that Begin keeps, so Begin must precede Read.
 */
#include "garmin/img/GarminNetIndex.h"

#include <algorithm>

#include "garmin/img/GarminNet.h"
#include "garmin/img/detail/NetLayout.h"
#include "model/binary/Endian.h"

void GarminNetIndex::Begin(const GarminSubImage* image, uint32_t k)
{
    *this = GarminNetIndex();
    garmin::img::detail::NetLayout net;
    if (!net.Read(image) || net.indexRecordSize == 0 || !net.index)
        return;
    m_net = net;
    subImage = image;
    recordSize = net.indexRecordSize;
    end = net.indexEnd;
    // Multiplied in 64 bits, so a large k stops at the end instead of wrapping.
    const uint64_t offset =
        std::min<uint64_t>(uint64_t{k} * recordSize, static_cast<uint64_t>(end - net.index));
    current = net.index + offset;
    Read();
}

void GarminNetIndex::Read()
{
    if (!current || current >= end)
        return;
    roadRecord = nullptr;
    labelOffset = 0;
    if (static_cast<uint64_t>(end - current) < recordSize)
        return;
    // The low 22 bits are the road offset, the next two the label number: 0x400010 gives road
    // 0x10, label 1.
    const uint32_t value = model::binary::LoadLeUpTo32(current, recordSize);
    roadRecord = m_net.RoadAt(value & 0x3FFFFF);
    labelOffset = GetNthRoadLabel(roadRecord, m_net.roadsEnd, (value >> 22) & 3);
}
