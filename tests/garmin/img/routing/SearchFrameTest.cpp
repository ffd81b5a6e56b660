// SearchFrame: records filed by key carry the frame's number, also past 16 bits (a long
// search numbers one frame per pruning round).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/routing/SearchFrame.h"

TEST(SearchFrameTest, FilesRecordsUnderLargeFrameNumbers)
{
    for (uint32_t index : {0u, 65535u, 65536u, 1000000u, 0xFFFFFFFEu}) {
        SCOPED_TRACE(index);
        std::vector<SearchRecord> records(100);
        SearchFrame frame;
        frame.SetIndex(index);
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].node = RoutingNodeRef(2 + i / 4);
            records[i].edge = static_cast<uint8_t>(i % 4);
            frame.Insert(&records[i]);
        }
        EXPECT_EQ(frame.GetCount(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(frame.Find(RoutingNodeRef(2 + i / 4), static_cast<uint8_t>(i % 4)), &records[i]);
            EXPECT_EQ(records[i].frame, index);
        }
        EXPECT_EQ(frame.Find(RoutingNodeRef(2), 4), nullptr);
    }
}
