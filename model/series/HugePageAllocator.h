// An allocator for long arrays of numbers that are written once and read many times, such
// as the channels of a series of a million points: from 2 MiB on it maps the memory itself
// and asks for transparent huge pages, so that the first writes fault once per 2 MiB
// instead of once per 4 KiB page (on a virtual machine a fault costs tens of microseconds,
// more than filling the page). Shorter arrays come from the heap. Where the kernel gives
// no huge pages, the mapping behaves like any other.
//
// Mappings given back are kept for the next arrays of about the same size (HugePages):
// a series rebuilt for the same item, or the scratch arrays of one smoothing after the
// other, then write into pages faulted in before instead of fresh zeroed ones, which costs
// as much again as computing the values. Elements are default-initialized: resize()
// leaves numbers unwritten, for columns whose every element is written right after.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// The mappings behind HugePageAllocator, and the spare ones kept for reuse.
class HugePages {
public:
    static constexpr size_t kMappedBytes = size_t(2) << 20;
    // What the spare mappings may hold at most, together.
    static constexpr size_t kMaxSpareBytes = size_t(384) << 20;

    // A mapping of at least `bytes` (kMappedBytes or more): a spare one not more than an
    // eighth larger, else a new one. Null when none can be made.
    static void* Map(size_t bytes);
    // Gives back a mapping of Map(bytes): kept as a spare while they fit in kMaxSpareBytes
    // (the oldest spares go first), unmapped otherwise.
    static void Unmap(void* map, size_t bytes) noexcept;
    // Unmaps every spare.
    static void ReleaseSpares() noexcept;
    static size_t SpareBytes() noexcept;
};

template <class T> class HugePageAllocator {
public:
    using value_type = T;
    static constexpr size_t kMappedBytes = HugePages::kMappedBytes;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            return static_cast<T*>(::operator new(bytes));
        void* map = HugePages::Map(bytes);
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
            HugePages::Unmap(p, bytes);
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
