// An allocator for long arrays of numbers that are written once and read many times, such
// as the channels of a series of a million points: from 2 MiB on it maps the memory itself
// and asks for transparent huge pages, so that the first writes fault once per 2 MiB
// instead of once per 4 KiB page (on a virtual machine a fault costs tens of microseconds,
// more than filling the page). Shorter arrays come from the heap. Where the kernel gives
// no huge pages, the mapping behaves like any other.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

template <class T> class HugePageAllocator {
public:
    using value_type = T;
    static constexpr size_t kMappedBytes = size_t(2) << 20;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            return static_cast<T*>(::operator new(bytes));
        void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(map, bytes, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(map);
    }

    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            ::operator delete(p);
        else
            munmap(p, bytes);
    }

    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};
