// Anonymous memory in whole pages, for the large arrays that are better mapped than
// allocated: the kernel hands out zeroed pages, a mapping grows by moving page tables
// rather than copying, and from 2 MiB on it is offered as transparent huge pages (a hint
// the kernel may ignore), so that the first writes fault once per 2 MiB instead of once
// per 4 KiB page (on a virtual machine a fault costs tens of microseconds, more than
// filling the page).
//
// Mappings given back are kept as spares for the next arrays of about the same size: a
// series rebuilt for the same item, a document parsed again, a block of points emptied
// and filled again then write into pages faulted in before instead of fresh ones, which
// costs as much again as computing what goes in them. The spares are one pool for the
// whole process, shared by every thread (an array made on a worker and dropped on the
// main thread serves the next one wherever it is made), bounded by kMaxSpareBytes, and
// given back to the system by ReleaseSpares when a project is closed or a read ends.
// Thread-safe.
#pragma once

#include <cstddef>

class PageMemory {
public:
    static constexpr size_t kHugePageBytes = size_t(2) << 20;
    // What the spares may hold at most, together: the columns and scratch arrays of a
    // series of a million points, or the tree of a large document.
    static constexpr size_t kMaxSpareBytes = size_t(384) << 20;
    // How many spares are kept at most, so that finding one stays a short walk.
    static constexpr size_t kMaxSpareCount = 128;

    // The size of the mapping made for `bytes`: whole pages, and whole huge pages from
    // kHugePageBytes on, so that arrays of nearly the same length share spares.
    static size_t MappedBytes(size_t bytes) noexcept;

    // A mapping of MappedBytes(bytes), its address a multiple of `alignment` (a power of
    // two up to kHugePageBytes; 0 for the page size): a spare of that size or up to an
    // eighth larger (what is left over stays a spare), else a new, zeroed one. Null when
    // none can be made.
    static void* Map(size_t bytes, size_t alignment = 0);
    // The largest spare of `minBytes` to `maxBytes`, its size in `bytes`, for an array that
    // grows into what it gets; null when there is none.
    static void* TakeSpare(size_t minBytes, size_t maxBytes, size_t& bytes);
    // A mapping of `bytes` made MappedBytes(newBytes) long, moved where it must be; what it
    // held stays. Null when it cannot be, and the mapping is left as it was.
    static void* Remap(void* map, size_t bytes, size_t newBytes);
    // Gives back a mapping of `bytes`: kept as a spare while the spares fit in their
    // bounds (the oldest go first), unmapped otherwise.
    static void Unmap(void* map, size_t bytes) noexcept;
    // Gives back a mapping of `bytes` to the system at once, for memory that is seldom
    // wanted again at that size (a file's bytes).
    static void UnmapNow(void* map, size_t bytes) noexcept;

    // Offers the whole huge pages inside a range of any memory as huge pages.
    static void AdviseHugePages(void* begin, size_t bytes) noexcept;

    // Unmaps spares, the oldest first, until no more than `keepBytes` are left.
    static void ReleaseSpares(size_t keepBytes = 0) noexcept;
    static size_t SpareBytes() noexcept;
};
