#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/series/HugePageAllocator.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

TEST(HugePages, GivenBackMappingsServeArraysOfAboutTheirSize)
{
    HugePages::ReleaseSpares();
    void* first = HugePages::Map(5 * kMiB);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 5 * kMiB);
    HugePages::Unmap(first, 5 * kMiB);
    EXPECT_EQ(HugePages::SpareBytes(), 6 * kMiB); // whole huge pages

    // Far smaller: a new mapping; the same size in whole pages: the spare, as it was left.
    void* small = HugePages::Map(2 * kMiB);
    EXPECT_NE(small, first);
    auto* again = static_cast<unsigned char*>(HugePages::Map(5 * kMiB + 100));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[4 * kMiB], 0x5A);
    EXPECT_EQ(HugePages::SpareBytes(), 0u);
    HugePages::Unmap(small, 2 * kMiB);
    HugePages::Unmap(again, 5 * kMiB + 100);
    HugePages::ReleaseSpares();
    EXPECT_EQ(HugePages::SpareBytes(), 0u);
}

TEST(HugePages, SparesStayWithinTheirBoundOldestFirstOut)
{
    HugePages::ReleaseSpares();
    const size_t size = 64 * kMiB;
    std::vector<void*> maps;
    for (size_t i = 0; i < HugePages::kMaxSpareBytes / size + 2; ++i)
        maps.push_back(HugePages::Map(size));
    for (void* map : maps)
        HugePages::Unmap(map, size);
    EXPECT_LE(HugePages::SpareBytes(), HugePages::kMaxSpareBytes);
    // The newest comes back first; the first ones given back went.
    EXPECT_EQ(HugePages::Map(size), maps.back());
    HugePages::Unmap(maps.back(), size);
    // Larger than all spares may hold: never kept.
    void* huge = HugePages::Map(HugePages::kMaxSpareBytes + kMiB);
    ASSERT_NE(huge, nullptr);
    const size_t before = HugePages::SpareBytes();
    HugePages::Unmap(huge, HugePages::kMaxSpareBytes + kMiB);
    EXPECT_EQ(HugePages::SpareBytes(), before);
    HugePages::ReleaseSpares();
}

TEST(HugePageAllocator, ShortArraysFromTheHeapLongOnesMapped)
{
    HugePages::ReleaseSpares();
    {
        std::vector<double, HugePageAllocator<double>> shortColumn(100, 1.5), longColumn(kMiB, 2.5);
        EXPECT_EQ(shortColumn[99], 1.5);
        EXPECT_EQ(longColumn[kMiB - 1], 2.5);
    }
    EXPECT_EQ(HugePages::SpareBytes(), 8 * kMiB); // only the long one's mapping
    HugePages::ReleaseSpares();
}

} // namespace
