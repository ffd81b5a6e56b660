/*
 * Checks how a packet of three-byte records becomes a table of protocols with their data types. A
 * helper packs tag and number pairs into such a packet, Parse turns it into entries, and the
 * lookups are compared with the order of the records. A D record belongs to the A record before
 * it, so the order of the lists matters as much as their content. Two further parses cover an
 * overfull entry and a packet with the wrong id.
 */
#include <string>

#include <gtest/gtest.h>

#include "device/GarminProtocolTable.h"

namespace {

// tail is appended raw, so a test can end the array in the middle of a record.
GarminPacket ProtocolArray(std::initializer_list<std::pair<char, int>> records, const std::string& tail = {})
{
    std::string data;
    for (auto [tag, number] : records) {
        data.push_back(tag);
        data.push_back(static_cast<char>(number & 0xFF));
        data.push_back(static_cast<char>(number >> 8));
    }
    return GarminPacket(253, data + tail);
}

} // namespace

TEST(GarminProtocolTable, ReadsTheCapabilities)
{
    GarminProtocolTable table;
    ASSERT_TRUE(table.Parse(ProtocolArray({{'D', 999},
                                           {'P', 0},
                                           {'L', 1},
                                           {'A', 10},
                                           {'A', 100},
                                           {'D', 108},
                                           {'A', 200},
                                           {'D', 202},
                                           {'D', 108},
                                           {'A', 300},
                                           {'D', 301},
                                           {'T', 1},
                                           {'D', 77}},
                                          "A\x01")));
    EXPECT_EQ(table.GetLinkProtocol(), 1);
    EXPECT_TRUE(table.Has(10));
    EXPECT_EQ(table.GetDataType(10, 0), -1);
    EXPECT_EQ(table.GetDataType(100, 0), 108);
    EXPECT_EQ(table.GetDataType(200, 0), 202);
    EXPECT_EQ(table.GetDataType(200, 1), 108);
    EXPECT_EQ(table.GetDataType(200, 2), -1);
    EXPECT_EQ(table.GetDataType(300, 0), 301);
    EXPECT_EQ(table.GetDataType(300, 1), -1); // after "T" a "D" belongs to nobody
    EXPECT_EQ(table.GetDataType(300, -1), -1);
    EXPECT_FALSE(table.Has(1));               // the partial record at the end
    EXPECT_EQ(table.GetEntries().size(), 4u); // the "D" before any "A" made none

    // Eleven data types: ten are kept, the count stays within the entry.
    GarminProtocolTable many;
    ASSERT_TRUE(many.Parse(ProtocolArray({{'A', 100},
                                          {'D', 1},
                                          {'D', 2},
                                          {'D', 3},
                                          {'D', 4},
                                          {'D', 5},
                                          {'D', 6},
                                          {'D', 7},
                                          {'D', 8},
                                          {'D', 9},
                                          {'D', 10},
                                          {'D', 11},
                                          {'A', 100},
                                          {'D', 12}})));
    // The second A100 neither restarts the list nor makes room: D11 and D12 are both dropped, and
    // index 9 is still the tenth type, 10.
    EXPECT_EQ(many.GetEntries().at(100).count, 10);
    EXPECT_EQ(many.GetDataType(100, 9), 10);

    // The id is 255 instead of 253. A refused packet also empties the table, so nothing of the
    // earlier parse remains.
    EXPECT_FALSE(table.Parse(GarminPacket(255, "A\x0a\x00")));
    EXPECT_FALSE(table.Has(10));
    EXPECT_EQ(table.GetLinkProtocol(), 0);
}
