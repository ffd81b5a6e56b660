// PageMemory: spares serve arrays of about their size, stay within their bounds whoever
// gives them back, and go back to the system, the oldest first, on release.
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PageMemory.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Every test starts and ends with no spares: the pool is the process's.
class PageMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { PageMemory::ReleaseSpares(); }
    void TearDown() override { PageMemory::ReleaseSpares(); }
};

TEST_F(PageMemoryTest, SparesServeArraysOfAboutTheirSize)
{
    auto* first = static_cast<unsigned char*>(PageMemory::Map(5 * kMiB));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 5 * kMiB);
    PageMemory::Unmap(first, 5 * kMiB);
    EXPECT_EQ(PageMemory::SpareBytes(), 6 * kMiB); // whole huge pages

    // Far smaller: a new mapping; the same size in whole huge pages: the spare, as it was.
    void* small = PageMemory::Map(2 * kMiB);
    EXPECT_NE(small, first);
    auto* again = static_cast<unsigned char*>(PageMemory::Map(5 * kMiB + 100));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[4 * kMiB], 0x5A);
    EXPECT_EQ(PageMemory::SpareBytes(), 0u);
    PageMemory::UnmapNow(small, 2 * kMiB);
    PageMemory::UnmapNow(again, 5 * kMiB + 100);
    EXPECT_EQ(PageMemory::SpareBytes(), 0u);

    // An eighth larger still serves; what is left over stays a spare and serves on its own.
    void* large = PageMemory::Map(18 * kMiB);
    PageMemory::Unmap(large, 18 * kMiB);
    EXPECT_EQ(PageMemory::Map(16 * kMiB), large);
    EXPECT_EQ(PageMemory::SpareBytes(), 2 * kMiB);
    EXPECT_EQ(PageMemory::Map(2 * kMiB), static_cast<char*>(large) + 16 * kMiB);
    PageMemory::Unmap(large, 16 * kMiB);
    PageMemory::Unmap(static_cast<char*>(large) + 16 * kMiB, 2 * kMiB);

    // An aligned request is served aligned, from a spare only where one lies aligned.
    PageMemory::ReleaseSpares();
    auto* unaligned = static_cast<char*>(PageMemory::Map(4 * kMiB, PageMemory::kHugePageBytes)) + kMiB;
    PageMemory::Unmap(unaligned, 2 * kMiB); // the middle of a mapping, 1 MiB past a huge page
    void* block = PageMemory::Map(2 * kMiB, PageMemory::kHugePageBytes);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block, unaligned);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PageMemory::kHugePageBytes, 0u);
    PageMemory::Unmap(block, 2 * kMiB);
    PageMemory::UnmapNow(unaligned - kMiB, kMiB);
    PageMemory::UnmapNow(unaligned + 2 * kMiB, kMiB);
}

TEST_F(PageMemoryTest, SparesStayWithinTheirBoundsOldestFirstOut)
{
    const size_t size = 64 * kMiB;
    std::vector<void*> maps;
    for (size_t i = 0; i < PageMemory::kMaxSpareBytes / size + 2; ++i)
        maps.push_back(PageMemory::Map(size));
    for (void* map : maps)
        PageMemory::Unmap(map, size);
    EXPECT_EQ(PageMemory::SpareBytes(), PageMemory::kMaxSpareBytes / size * size);
    // The newest comes back first; the first ones given back went.
    EXPECT_EQ(PageMemory::Map(size), maps.back());
    PageMemory::Unmap(maps.back(), size);

    // Larger than all spares may hold: never kept.
    void* huge = PageMemory::Map(PageMemory::kMaxSpareBytes + kMiB);
    ASSERT_NE(huge, nullptr);
    const size_t before = PageMemory::SpareBytes();
    PageMemory::Unmap(huge, PageMemory::kMaxSpareBytes + kMiB);
    EXPECT_EQ(PageMemory::SpareBytes(), before);

    // Many small ones: no more than kMaxSpareCount, the large ones gone first.
    std::vector<void*> pages;
    for (size_t i = 0; i < PageMemory::kMaxSpareCount + 10; ++i)
        pages.push_back(PageMemory::Map(1));
    for (void* page : pages)
        PageMemory::Unmap(page, 1);
    EXPECT_EQ(PageMemory::SpareBytes(), PageMemory::kMaxSpareCount * PageMemory::MappedBytes(1));

    // Released down to a few: the newest stay.
    PageMemory::ReleaseSpares(3 * PageMemory::MappedBytes(1));
    EXPECT_EQ(PageMemory::SpareBytes(), 3 * PageMemory::MappedBytes(1));
    EXPECT_EQ(PageMemory::Map(1), pages.back());
    PageMemory::UnmapNow(pages.back(), 1);
}

TEST_F(PageMemoryTest, ArraysGrowIntoTheLargestSpareThatFits)
{
    for (const size_t mib : {size_t(3), size_t(9), size_t(40)})
        PageMemory::Unmap(PageMemory::Map(mib * kMiB), mib * kMiB);
    size_t bytes = 0;
    EXPECT_EQ(PageMemory::TakeSpare(kMiB, 3 * kMiB, bytes), nullptr); // none that small
    auto* array = static_cast<unsigned char*>(PageMemory::TakeSpare(4 * kMiB, 20 * kMiB, bytes));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(bytes, 10 * kMiB);
    EXPECT_EQ(PageMemory::SpareBytes(), 44 * kMiB);

    // Grown, it keeps what it held, and goes back as one spare of its new size.
    std::memset(array, 0x33, bytes);
    array = static_cast<unsigned char*>(PageMemory::Remap(array, bytes, 3 * bytes));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[bytes - 1], 0x33);
    EXPECT_EQ(array[3 * bytes - 1], 0);
    PageMemory::Unmap(array, 3 * bytes);
    EXPECT_EQ(PageMemory::SpareBytes(), 74 * kMiB);
    PageMemory::ReleaseSpares();
    EXPECT_EQ(PageMemory::SpareBytes(), 0u);
}

TEST_F(PageMemoryTest, ThreadsShareOnePoolWithinItsBound)
{
    // Each thread gives back what another may take: every array keeps its own bytes.
    std::vector<std::thread> threads;
    std::vector<int> faults(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &fault = faults[static_cast<size_t>(t)]] {
            for (int round = 0; round < 50; ++round) {
                const size_t bytes = size_t(2 + (round + t) % 5) * kMiB;
                auto* map = static_cast<unsigned char*>(PageMemory::Map(bytes));
                if (!map) {
                    ++fault;
                    continue;
                }
                std::memset(map, t + 1, bytes);
                for (size_t i = 0; i < bytes; i += 4096)
                    fault += map[i] != t + 1;
                PageMemory::Unmap(map, bytes);
                if (round % 10 == 9)
                    PageMemory::ReleaseSpares();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(4, 0));
    EXPECT_LE(PageMemory::SpareBytes(), PageMemory::kMaxSpareBytes);
}

} // namespace
