#include "model/series/HugePageAllocator.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

// Under AddressSanitizer a range unmapped while poisoned stays poisoned in the shadow, and
// a new mapping there would fault on its first write: fresh mappings are unpoisoned.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct Spare {
    void* map;
    size_t bytes;
};

// Shared by every thread: a series built on a worker and dropped on the main thread hands
// its columns to the next one wherever it is built.
struct SparePool {
    std::mutex mutex;
    std::vector<Spare> spares; // oldest first
    size_t bytes = 0;
};

// Never destroyed: arrays of static objects may be given back after the end of main.
SparePool& Pool()
{
    static SparePool* pool = new SparePool;
    return *pool;
}

// Mappings are made in whole huge pages, so that arrays of nearly the same length share them.
size_t MappedSize(size_t bytes)
{
    return (bytes + HugePages::kMappedBytes - 1) & ~(HugePages::kMappedBytes - 1);
}

} // namespace

void* HugePages::Map(size_t bytes)
{
    const size_t size = MappedSize(bytes);
    {
        SparePool& pool = Pool();
        std::lock_guard lock(pool.mutex);
        // The newest spare that fits, its pages the likeliest still in the caches.
        for (size_t i = pool.spares.size(); i-- > 0;) {
            const Spare spare = pool.spares[i];
            if (spare.bytes >= size && spare.bytes - size <= size / 8) {
                pool.spares.erase(pool.spares.begin() + static_cast<std::ptrdiff_t>(i));
                pool.bytes -= spare.bytes;
                return spare.map;
            }
        }
    }
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
    LV_UNPOISON(map, size);
#ifdef MADV_HUGEPAGE
    madvise(map, size, MADV_HUGEPAGE);
#endif
    return map;
}

void HugePages::Unmap(void* map, size_t bytes) noexcept
{
    const size_t size = MappedSize(bytes);
    if (size > kMaxSpareBytes) {
        munmap(map, size);
        return;
    }
    SparePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    while (!pool.spares.empty() && pool.bytes + size > kMaxSpareBytes) {
        munmap(pool.spares.front().map, pool.spares.front().bytes);
        pool.bytes -= pool.spares.front().bytes;
        pool.spares.erase(pool.spares.begin());
    }
    try {
        pool.spares.push_back({map, size});
        pool.bytes += size;
    } catch (const std::bad_alloc&) {
        munmap(map, size); // no room to note a spare
    }
}

void HugePages::ReleaseSpares() noexcept
{
    std::vector<Spare> spares;
    {
        SparePool& pool = Pool();
        std::lock_guard lock(pool.mutex);
        spares.swap(pool.spares);
        pool.bytes = 0;
    }
    for (const Spare& spare : spares)
        munmap(spare.map, spare.bytes);
}

size_t HugePages::SpareBytes() noexcept
{
    SparePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    return pool.bytes;
}
