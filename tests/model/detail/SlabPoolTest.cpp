// The pool behind the points: slots apart and aligned, reused after they are freed, blocks
// given back as spares when they empty, safe to share between threads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "model/detail/SlabPool.h"
#include "model/items/Waypoint.h"
#include "platform/PageMemory.h"

using model::detail::SlabPool;

TEST(SlabPool, SlotsAreApartAlignedAndReused)
{
    SlabPool pool(120);
    std::vector<char*> slots;
    // More than one block's worth.
    const size_t count = SlabPool::kBlockBytes / 128 + 100;
    for (size_t i = 0; i < count; ++i) {
        auto* slot = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % 16, 0u);
        std::memset(slot, static_cast<int>(i), 120);
        slots.push_back(slot);
    }
    EXPECT_EQ(pool.BlockCount(), 2u);
    std::vector<char*> sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i] - sorted[i - 1], 120) << "slots overlap";
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(slots[i][119], static_cast<char>(i)) << "a slot was written through another";

    pool.Free(slots[7]);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(slots[7] + 60));
#endif
    EXPECT_EQ(pool.Allocate(), slots[7]);
    pool.Free(nullptr);
}

TEST(SlabPool, SlotsOfALesserAlignmentAreTheirOwnSize)
{
    const struct {
        size_t bytes, alignment, slot;
    } cases[] = {{72, 8, 72}, {72, 16, 80}, {20, 1, 24}, {20, 64, 32}, {4, 8, 8}};
    for (const auto& c : cases) {
        SlabPool pool(c.bytes, c.alignment);
        auto* first = static_cast<char*>(pool.Allocate());
        auto* second = static_cast<char*>(pool.Allocate());
        EXPECT_EQ(static_cast<size_t>(second - first), c.slot) << c.bytes << " aligned " << c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % sizeof(void*), 0u);
        pool.Free(first);
        pool.Free(second);
    }
}

TEST(SlabPool, EmptiedBlocksBecomeSpares)
{
    PageMemory::ReleaseSpares();
    SlabPool pool(64);
    std::vector<void*> slots;
    for (size_t i = 0; i < 3 * SlabPool::kBlockBytes / 64; ++i)
        slots.push_back(pool.Allocate());
    const size_t blocks = pool.BlockCount();
    EXPECT_GE(blocks, 3u);
    for (void* slot : slots)
        pool.Free(slot);
    EXPECT_EQ(pool.BlockCount(), 0u);
    EXPECT_EQ(PageMemory::SpareBytes(), blocks * SlabPool::kBlockBytes);
    // A spare serves again, from its start.
    void* again = pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(PageMemory::SpareBytes(), (blocks - 1) * SlabPool::kBlockBytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % SlabPool::kBlockBytes, 64u);
    pool.Free(again);
    PageMemory::ReleaseSpares();
}

TEST(SlabPool, ThreadsShareOnePool)
{
    SlabPool pool(40);
    std::vector<std::thread> threads;
    std::vector<std::vector<void*>> kept(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, &mine = kept[static_cast<size_t>(t)], t] {
            std::vector<void*> slots;
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 2000; ++i) {
                    auto* slot = static_cast<int*>(pool.Allocate());
                    *slot = t;
                    slots.push_back(slot);
                }
                // Half freed at once, the rest kept to the end.
                for (size_t i = 0; i < slots.size(); i += 2)
                    pool.Free(slots[i]);
                for (size_t i = 1; i < slots.size(); i += 2)
                    mine.push_back(slots[i]);
                slots.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<void*> distinct;
    for (int t = 0; t < 4; ++t) {
        for (void* slot : kept[static_cast<size_t>(t)]) {
            ASSERT_EQ(*static_cast<int*>(slot), t);
            distinct.insert(slot);
        }
    }
    EXPECT_EQ(distinct.size(), 4u * 20 * 1000);
    for (void* slot : distinct)
        pool.Free(slot);
    EXPECT_EQ(pool.BlockCount(), 0u);
}

TEST(SlabPool, PointsLiveInThePool)
{
    // A point made and copied like any object, its text on the heap beside it.
    auto point = std::make_unique<Waypoint>();
    point->SetName(L"a name long enough to leave the string's own room");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(point.get()) % alignof(Waypoint), 0u);
    auto copy = std::make_unique<Waypoint>(*point);
    EXPECT_EQ(*copy, *point);
#if !defined(__SANITIZE_ADDRESS__) // there points come from the plain heap
    // At a slot's place in its block: past the block's header, a whole number of slots on,
    // each slot the point's own size.
    const uintptr_t inBlock = reinterpret_cast<uintptr_t>(copy.get()) % SlabPool::kBlockBytes;
    EXPECT_EQ((inBlock - 64) % sizeof(Waypoint), 0u);
#endif
}
