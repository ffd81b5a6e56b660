// Room for many small objects of one size, carved from 2 MiB blocks of PageMemory, which
// offers them to the kernel as transparent huge pages (a hint it may ignore): a project of
// a million points then faults its memory in 2 MiB at a time instead of 4 KiB, which on a
// virtual machine costs more than filling the points. Slots carry no allocator header, and
// a block that empties is given back to PageMemory as a spare. Thread-safe. Under
// AddressSanitizer free slots are poisoned, so a point used after its deletion is still
// reported; a point never deleted is no longer reported as a leak.
#pragma once

#include <cstddef>
#include <mutex>

namespace model::detail {

class SlabPool {
public:
    static constexpr size_t kBlockBytes = size_t(2) << 20;

    // Slots of at least `slotBytes`, aligned as operator new aligns (16 bytes) unless a
    // smaller power-of-two `alignment` (at least a pointer's) is asked for.
    explicit SlabPool(size_t slotBytes, size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // Blocks with live slots stay mapped: only the owners of their slots know when they end.
    ~SlabPool() = default;
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // A slot; throws std::bad_alloc when no block can be had.
    void* Allocate();
    // Gives back a slot of this pool.
    void Free(void* slot) noexcept;

    // Blocks with live slots (for tests).
    size_t BlockCount() const;

private:
    struct Block;
    Block* NewBlock();
    void Unmap(Block* block) noexcept;
    void Link(Block* block) noexcept;
    void Unlink(Block* block) noexcept;

    const size_t m_slotBytes;
    const size_t m_slotsPerBlock;
    mutable std::mutex m_mutex;
    Block* m_open = nullptr; // blocks with a free slot
    size_t m_blocks = 0;
};

} // namespace model::detail
