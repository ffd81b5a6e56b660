/*
 * Checks that only long arrays get mapped memory, by the spare bytes left once they are freed.
 */
#include <vector>

#include <gtest/gtest.h>

#include "model/series/HugePageAllocator.h"
#include "platform/PageMemory.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

TEST(HugePageAllocator, ShortArraysFromTheHeapLongOnesMapped)
{
    // Spares from earlier use would add to the 1 Mi x 8 bytes expected below.
    PageMemory::ReleaseSpares();
    {
        std::vector<double, HugePageAllocator<double>> shortColumn(100, 1.5), longColumn(kMiB, 2.5);
        EXPECT_EQ(shortColumn[99], 1.5);
        EXPECT_EQ(longColumn[kMiB - 1], 2.5);
    }
    EXPECT_EQ(PageMemory::SpareBytes(), 8 * kMiB); // only the long one's mapping
    PageMemory::ReleaseSpares();
}

} // namespace
