// An allocator for long arrays of numbers that are written once and read many times, such
// as the channels of a series of a million points: from 2 MiB on they are mapped in whole
// huge pages (PageMemory), so that the first writes fault once per 2 MiB instead of once
// per 4 KiB page, and a series rebuilt for the same item, or the scratch arrays of one
// smoothing after the other, write into the spare pages of the arrays before them.
// Shorter arrays come from the heap. Elements are default-initialized: resize() leaves
// numbers unwritten, for columns whose every element is written right after.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/PageMemory.h"

template <class T> class HugePageAllocator {
public:
    using value_type = T;
    static constexpr size_t kMappedBytes = PageMemory::kHugePageBytes;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            return static_cast<T*>(::operator new(bytes));
        void* map = PageMemory::Map(bytes);
        if (!map)
            throw std::bad_alloc();
        return static_cast<T*>(map);
    }

    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            ::operator delete(p);
        else
            PageMemory::Unmap(p, bytes);
    }

    // Default-initialization: a resized vector of numbers is not zeroed first.
    template <class U> void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};
