/*
 * Turns the device's list of three-byte records into a map from protocol number to data types,
 * which GetDataType then reads by position. Parse empties the table before it looks at the packet,
 * so nothing of an earlier device survives a refusal.
 */
#include "device/GarminProtocolTable.h"

#include "model/binary/ByteCursor.h"

namespace {

constexpr int kProtocolArrayId = 253;

} // namespace

void GarminProtocolTable::Clear()
{
    m_entries.clear();
    m_linkProtocol = 0;
}

bool GarminProtocolTable::Parse(const GarminPacket& packet)
{
    Clear();
    if (packet.GetId() != kProtocolArrayId)
        return false;
    const model::binary::ByteCursor data(packet.Bytes(), packet.GetSize());
    Entry* current = nullptr;
    // A tail shorter than three bytes is ignored.
    for (uint64_t offset = 0; data.Has(offset, 3); offset += 3) {
        const char tag = static_cast<char>(data.U8Or0(offset));
        const int number = data.U16Or0(offset + 1);
        if (tag == 'A') {
            // A map entry keeps its address when others are inserted, so the pointer stays good; a
            // protocol listed twice goes on filling the same entry.
            current = &m_entries[number];
        } else if (tag == 'D') {
            if (current && current->count < kMaxDataTypes)
                current->dataTypes[current->count++] = number;
        } else {
            current = nullptr;
            if (tag == 'L')
                m_linkProtocol = number;
        }
    }
    return true;
}

int GarminProtocolTable::GetDataType(int protocol, int index) const
{
    const auto found = m_entries.find(protocol);
    if (found == m_entries.end() || index < 0 || index >= found->second.count)
        return -1;
    return found->second.dataTypes[index];
}
