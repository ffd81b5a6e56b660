/*
 * Collects node records, tables blocks, boundary records and road data as byte strings and joins
 * them behind a header. Node and Tables encode their fields and hand the bytes to Put, which
 * places them at a fixed offset, while Boundary and RoadData append in call order. Section offsets
 * and sizes are worked out only in Build, so the calls before it may come in any order.
 */
#include "garmin/img/NodBuilder.h"

#include "garmin/img/MapBuilder.h"

namespace lvtest {

std::string NodTablesBytes(const NodTables& t)
{
    // An explicit size wins, so a test can contradict the table. Otherwise an empty table has no
    // length field, 255 bytes need one byte and 256 need two.
    int lengthBytes = t.lengthBytes >= 0            ? t.lengthBytes
                      : t.restrictions.empty()      ? 0
                      : t.restrictions.size() < 256 ? 1
                                                    : 2;
    // The low two bits hold the size of the length field, the next three tell which counts follow.
    // A one-byte length with only firstCount set gives 0x05.
    uint8_t flags = static_cast<uint8_t>(lengthBytes | (t.firstCount >= 0 ? 0x04 : 0) |
                                         (t.trackCount >= 0 ? 0x08 : 0) | (t.ferryCount >= 0 ? 0x10 : 0));
    std::string s = std::string(1, static_cast<char>(flags)) + Le(static_cast<uint32_t>(t.centreLon), 3) +
                    Le(static_cast<uint32_t>(t.centreLat), 3) +
                    std::string(1, static_cast<char>(t.roads.size())) +
                    std::string(1, static_cast<char>(t.nodeRefs.size()));
    for (const NodRoad& road : t.roads)
        s += Le(road.ref, 3) + std::string(1, static_cast<char>(road.info)) +
             std::string(1, static_cast<char>(road.access));
    for (uint32_t ref : t.nodeRefs)
        s += Le(ref, 3);
    if (lengthBytes > 0)
        s += Le(static_cast<uint32_t>(t.restrictions.size()), lengthBytes);
    s += t.restrictions;
    // Zero is a real count and is written; a negative one leaves out both its byte and its flag.
    for (int count : {t.firstCount, t.trackCount, t.ferryCount}) {
        if (count >= 0)
            s.push_back(static_cast<char>(count));
    }
    return s;
}

NodBuilder& NodBuilder::Put(uint32_t offset, const std::string& bytes)
{
    // Grows the section with zeros up to the end of the new bytes. Gaps therefore read as zero,
    // and a later Put over the same place overwrites it without shifting what follows.
    if (m_section.size() < offset + bytes.size())
        m_section.resize(offset + bytes.size(), '\0');
    m_section.replace(offset, bytes.size(), bytes);
    return *this;
}

NodBuilder& NodBuilder::Node(uint32_t offset, uint32_t tables, uint8_t flags, int lonDelta, int latDelta,
                             const std::string& rest)
{
    // The pointer counts 64-byte steps, less one: a node at 70 with tables at 192 gives 3 - 1 - 1
    // = 1. Tables in the node's own step would wrap to 0xff.
    std::string s(1, static_cast<char>(tables / 64 - offset / 64 - 1));
    s.push_back(static_cast<char>(flags));
    // The long form has 16 bits per delta. The short form packs two 12-bit values in three bytes,
    // longitude lowest: -1 and 2 become 0x002fff, stored as ff 2f 00.
    if (flags & 0x20)
        s += Le(static_cast<uint16_t>(lonDelta), 2) + Le(static_cast<uint16_t>(latDelta), 2);
    else
        s += Le((static_cast<uint32_t>(lonDelta) & 0xFFF) | ((static_cast<uint32_t>(latDelta) & 0xFFF) << 12),
                3);
    return Put(offset, s + rest);
}

NodBuilder& NodBuilder::Tables(uint32_t offset, const NodTables& tables)
{
    return Put(offset, NodTablesBytes(tables));
}

NodBuilder& NodBuilder::Boundary(int32_t lon, int32_t lat, uint32_t nodeOffset, bool biased)
{
    // Three bytes keep the low 24 bits, so negatives are stored in two's complement. With the bias
    // a latitude of -1 becomes 0x7fffff.
    m_boundary += Le(static_cast<uint32_t>(lon), 3) +
                  Le(static_cast<uint32_t>(lat + (biased ? 0x800000 : 0)), 3) + Le(nodeOffset, 3);
    return *this;
}

NodBuilder& NodBuilder::RoadData(const std::string& bytes)
{
    m_roadData += bytes;
    return *this;
}

std::string NodBuilder::Build() const
{
    // Fields not set below stay zero. Each replace swaps in as many bytes as it takes out, which
    // keeps the header at its fixed size.
    std::string s(kHeaderSize, '\0');
    s.replace(0, 2, Le(kHeaderSize, 2));
    s.replace(2, 10, "GARMIN NOD");
    const uint32_t section = kHeaderSize;
    // The boundary table lies before the road data, although the header names the road data first;
    // these sums must follow the order of the final concatenation.
    const uint32_t boundary = section + static_cast<uint32_t>(m_section.size());
    const uint32_t roadData = boundary + static_cast<uint32_t>(m_boundary.size());
    s.replace(0x15, 4, Le(section, 4));
    s.replace(0x19, 4, Le(static_cast<uint32_t>(m_section.size()), 4));
    s.replace(0x25, 4, Le(roadData, 4));
    s.replace(0x29, 4, Le(static_cast<uint32_t>(m_roadData.size()), 4));
    s.replace(0x31, 4, Le(boundary, 4));
    s.replace(0x35, 4, Le(static_cast<uint32_t>(m_boundary.size()), 4));
    return s + m_section + m_boundary + m_roadData;
}

} // namespace lvtest
