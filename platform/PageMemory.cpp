/*
 * Maps anonymous memory and recycles what is given back through one list of spares, guarded by a
 * mutex. Map and TakeSpare draw on the list, Unmap adds to it and evicts from the front, and
 * ReleaseSpares shrinks it; Remap and UnmapNow go straight to the kernel. No size is stored with a
 * mapping, so callers must hand back the byte count they mapped, from which MappedBytes works out
 * the real length again. A recycled spare still holds its old contents, while a new mapping is
 * zeroed.
 */
#include "platform/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

// Under AddressSanitizer the shadow outlives a mapping: a range given back while poisoned
// (a slab pool's free slots) would fault on the first write of whoever maps it next, and
// so would a new mapping where such a range was. Both are unpoisoned.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct Spare {
    char* map;
    size_t bytes;
};

// `bytes` is the sum of the sizes in `spares`; the two change together under the mutex. Because
// room for kMaxSpareCount entries is reserved at the start, adding a spare does not allocate,
// which the noexcept Unmap relies on.
struct SparePool {
    std::mutex mutex;
    std::vector<Spare> spares; // oldest first, room for all reserved
    size_t bytes = 0;
};

// Never destroyed: arrays of static objects may be given back after the end of main.
SparePool& Pool()
{
    static SparePool* pool = [] {
        auto* made = new SparePool;
        made->spares.reserve(PageMemory::kMaxSpareCount);
        return made;
    }();
    return *pool;
}

size_t PageBytes()
{
    static const size_t page = [] {
        const long bytes = ::sysconf(_SC_PAGESIZE);
        return bytes > 0 ? static_cast<size_t>(bytes) : size_t(4096);
    }();
    return page;
}

// The mask works only when `unit` is a power of two. With a unit of 4096, 5000 becomes 9095 and is
// then cut down to 8192.
size_t RoundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) & ~(unit - 1);
}

void Advise(void* map, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (bytes >= PageMemory::kHugePageBytes)
        ::madvise(map, bytes, MADV_HUGEPAGE);
#else
    (void)map;
    (void)bytes;
#endif
}

// A new mapping of `bytes` (whole pages) at a multiple of `alignment`: beyond the page
// size, mapped that much larger and the ends cut off.
void* NewMapping(size_t bytes, size_t alignment)
{
    const size_t page = PageBytes();
    // mmap returns a page boundary, so the worst start lies one page past an aligned address. For
    // 2 MiB alignment and 4 KiB pages that means skipping 2044 KiB, exactly this extra.
    const size_t extra = alignment > page ? alignment - page : 0;
    void* map = ::mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(map);
    const uintptr_t aligned = extra ? RoundUp(start, alignment) : start;
    if (aligned > start)
        ::munmap(map, aligned - start);
    const uintptr_t end = start + bytes + extra;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    void* memory = reinterpret_cast<void*>(aligned);
    LV_UNPOISON(memory, bytes);
    Advise(memory, bytes);
    return memory;
}

} // namespace

size_t PageMemory::MappedBytes(size_t bytes) noexcept
{
    // Zero bytes still take one page, as mmap refuses an empty length. 3 MiB becomes 4 MiB, while
    // 5000 bytes become 8192 with 4 KiB pages.
    return RoundUp(bytes == 0 ? 1 : bytes, bytes >= kHugePageBytes ? kHugePageBytes : PageBytes());
}

void* PageMemory::Map(size_t bytes, size_t alignment)
{
    // Room for the rounding and the cut-off ends.
    if (bytes > PTRDIFF_MAX / 2 || alignment > kHugePageBytes || (alignment & (alignment - 1)) != 0)
        return nullptr;
    const size_t size = MappedBytes(bytes);
    // A mask of the address bits that must be zero; with alignment 0 it is 0 and each spare
    // passes, since all start on a page boundary.
    const uintptr_t misaligned = alignment > 0 ? alignment - 1 : 0;
    {
        SparePool& pool = Pool();
        const std::lock_guard lock(pool.mutex);
        // The newest spare that fits, its pages the likeliest still in the caches.
        for (size_t i = pool.spares.size(); i-- > 0;) {
            Spare& spare = pool.spares[i];
            // A request of 16 MiB takes a spare of up to 18 MiB. With 4 KiB pages, one below 32
            // KiB needs an exact fit, because an eighth of it is less than a page.
            if (spare.bytes < size || spare.bytes - size > size / 8 ||
                (reinterpret_cast<uintptr_t>(spare.map) & misaligned) != 0)
                continue;
            char* map = spare.map;
            if (spare.bytes > size) {
                // The front is handed out and the rest keeps its place, and so its age, in the
                // list. Both parts are whole pages, so each can be unmapped by itself later.
                spare.map += size;
                spare.bytes -= size;
            } else {
                pool.spares.erase(pool.spares.begin() + static_cast<std::ptrdiff_t>(i));
            }
            pool.bytes -= size;
            return map;
        }
    }
    return NewMapping(size, alignment);
}

void* PageMemory::TakeSpare(size_t minBytes, size_t maxBytes, size_t& bytes)
{
    SparePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    size_t best = pool.spares.size();
    for (size_t i = 0; i < pool.spares.size(); ++i) {
        const Spare& spare = pool.spares[i];
        // `best` equal to the list's size means none found yet. Among spares of equal size, >=
        // settles on the newest.
        if (spare.bytes >= minBytes && spare.bytes <= maxBytes &&
            (best == pool.spares.size() || spare.bytes >= pool.spares[best].bytes))
            best = i;
    }
    if (best == pool.spares.size())
        return nullptr;
    const Spare spare = pool.spares[best];
    pool.spares.erase(pool.spares.begin() + static_cast<std::ptrdiff_t>(best));
    pool.bytes -= spare.bytes;
    // The caller needs this size to give the mapping back. From 2 MiB on, spares are multiples of
    // 2 MiB, so MappedBytes returns it unchanged.
    bytes = spare.bytes;
    return spare.map;
}

void* PageMemory::Remap(void* map, size_t bytes, size_t newBytes)
{
    if (newBytes > PTRDIFF_MAX / 2)
        return nullptr;
    const size_t size = MappedBytes(bytes);
    const size_t newSize = MappedBytes(newBytes);
    // Growing inside the same rounding costs no system call: 3 MiB to 4 MiB is 4 MiB both times.
    if (newSize == size)
        return map;
    void* moved = ::mremap(map, size, newSize, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        return nullptr;
    LV_UNPOISON(moved, newSize);
    Advise(moved, newSize);
    return moved;
}

void PageMemory::Unmap(void* map, size_t bytes) noexcept
{
    if (!map)
        return;
    const size_t size = MappedBytes(bytes);
    LV_UNPOISON(map, size);
    // A mapping larger than the whole bound could never fit, and the loop below would empty the
    // pool for nothing.
    if (size > kMaxSpareBytes) {
        ::munmap(map, size);
        return;
    }
    SparePool& pool = Pool();
    // Each round evicts one spare and tests the bounds afresh, since other threads may have
    // changed the pool while the lock was free.
    for (;;) {
        Spare oldest{};
        {
            const std::lock_guard lock(pool.mutex);
            if (pool.bytes + size <= kMaxSpareBytes && pool.spares.size() < kMaxSpareCount) {
                pool.spares.push_back({static_cast<char*>(map), size}); // into the room reserved
                pool.bytes += size;
                return;
            }
            // The list cannot be empty here: this mapping alone is within both bounds, so an empty
            // pool would have taken it.
            oldest = pool.spares.front();
            pool.spares.erase(pool.spares.begin());
            pool.bytes -= oldest.bytes;
        }
        // Outside the lock: unmapping pages that were written takes a while.
        ::munmap(oldest.map, oldest.bytes);
    }
}

void PageMemory::UnmapNow(void* map, size_t bytes) noexcept
{
    if (!map)
        return;
    const size_t size = MappedBytes(bytes);
    LV_UNPOISON(map, size);
    ::munmap(map, size);
}

void PageMemory::AdviseHugePages(void* begin, size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<uintptr_t>(begin);
    // Rounds the start up and the end down so that no memory outside the range is advised: 1 MiB
    // to 7 MiB gives 2 MiB to 6 MiB. A range without a whole huge page leaves `last` at or below
    // `first`.
    const uintptr_t first = RoundUp(start, kHugePageBytes);
    const uintptr_t last = (start + bytes) & ~(uintptr_t(kHugePageBytes) - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

void PageMemory::ReleaseSpares(size_t keepBytes) noexcept
{
    SparePool& pool = Pool();
    for (;;) {
        Spare oldest{};
        {
            const std::lock_guard lock(pool.mutex);
            if (pool.bytes <= keepBytes)
                return;
            // More than `keepBytes` in the pool means at least one spare, so front() is valid.
            oldest = pool.spares.front();
            pool.spares.erase(pool.spares.begin());
            pool.bytes -= oldest.bytes;
        }
        ::munmap(oldest.map, oldest.bytes);
    }
}

size_t PageMemory::SpareBytes() noexcept
{
    SparePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    return pool.bytes;
}
