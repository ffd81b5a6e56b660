#include <sys/mman.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/MemoryStatus.h"

// The system's figures are there and consistent with each other.
TEST(MemoryStatusTest, SystemMemory)
{
    const MemoryStatus memory = GetMemoryStatus();
    EXPECT_GT(memory.total, uint64_t{1} << 24);
    EXPECT_GT(memory.available, 0u);
    EXPECT_LE(memory.available, memory.total);
    EXPECT_GT(memory.commitLimit, 0u);
    EXPECT_GT(memory.committed, 0u);
    EXPECT_EQ(memory.total % 1024, 0u); // kB in the file, bytes here
}

// What the process maps counts against its address space: a gigabyte reserved is a
// gigabyte less.
TEST(MemoryStatusTest, AddressSpaceShrinksByWhatIsMapped)
{
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    constexpr uint64_t kSlack = uint64_t{64} << 20; // what the test's own allocations may map
    const uint64_t before = GetAvailableAddressSpace();
    EXPECT_GT(before, kGiB);
    EXPECT_LE(before, sizeof(void*) == 8 ? uint64_t{1} << 47 : uint64_t{1} << 32);

    void* reserved = ::mmap(nullptr, kGiB, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const uint64_t during = GetAvailableAddressSpace();
    ::munmap(reserved, kGiB);
    EXPECT_LE(during, before - kGiB + kSlack);
    EXPECT_GE(during + kGiB, before - kSlack);
}
