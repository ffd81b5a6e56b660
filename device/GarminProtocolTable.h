// What a device says it can do: its link protocol and, for each application protocol
// (A-number), the data types (D-numbers) it uses, in the order the device listed them.
#pragma once

#include <map>

#include "device/GarminPacket.h"

class GarminProtocolTable {
public:
    static constexpr int kMaxDataTypes = 10;

    struct Entry {
        int dataTypes[kMaxDataTypes] = {};
        int count = 0;
    };

    // Reads a Protocol_Array packet (id 253): records of a tag character and a u16
    // number. "A" starts a protocol, each "D" after it adds a data type (beyond ten they
    // are dropped), any other tag ends the protocol; "L" also gives the link protocol.
    // False, with the table empty, for another packet.
    bool Parse(const GarminPacket& packet);
    bool Has(int protocol) const { return m_entries.count(protocol) != 0; }
    // The data type at `index` of `protocol`; -1 when there is none.
    int GetDataType(int protocol, int index) const;
    void Clear();

    // 1 for L001, 2 for L002, 0 when the device named none.
    int GetLinkProtocol() const { return m_linkProtocol; }
    const std::map<int, Entry>& GetEntries() const { return m_entries; }

private:
    std::map<int, Entry> m_entries;
    int m_linkProtocol = 0;
};
