#include "model/detail/SlabPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/PageMemory.h"

// Under AddressSanitizer free slots are poisoned, and the blocks are roots for the leak
// checker, which otherwise would not look inside them for the heap memory objects own.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define LV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#define LV_ROOT(p, n) __lsan_register_root_region(p, n)
#define LV_UNROOT(p, n) __lsan_unregister_root_region(p, n)
#else
#define LV_POISON(p, n) ((void)(p), (void)(n))
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#define LV_ROOT(p, n) ((void)(p), (void)(n))
#define LV_UNROOT(p, n) ((void)(p), (void)(n))
#endif

namespace model::detail {

// Sits at the start of its block, whose slots follow; a slot's block is its address
// rounded down to the block size.
struct SlabPool::Block {
    Block* prev = nullptr;
    Block* next = nullptr;
    void* free = nullptr; // freed slots, each holding the next
    size_t live = 0;
    size_t carved = 0; // slots handed out from the untouched end
    bool linked = false;
};

namespace {

constexpr size_t kHeaderBytes = 64;
// What operator new promises for objects of ordinary alignment.
constexpr size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(kHeaderBytes % kAlign == 0);

char* SlotAt(void* block, size_t slotBytes, size_t index)
{
    return static_cast<char*>(block) + kHeaderBytes + index * slotBytes;
}

} // namespace

namespace {

// Free slots hold a pointer; no slot is aligned beyond what operator new promises.
size_t SlotBytes(size_t slotBytes, size_t alignment)
{
    const size_t align = std::clamp(alignment, alignof(void*), kAlign);
    return (std::max(slotBytes, sizeof(void*)) + align - 1) / align * align;
}

} // namespace

SlabPool::SlabPool(size_t slotBytes, size_t alignment)
    : m_slotBytes(SlotBytes(slotBytes, alignment)),
      m_slotsPerBlock((kBlockBytes - kHeaderBytes) / m_slotBytes)
{
    static_assert(sizeof(Block) <= kHeaderBytes);
}

void SlabPool::Unmap(Block* block) noexcept
{
    LV_UNROOT(block, kBlockBytes);
    // The shadow outlives the block: a poisoned range would fault in whatever is mapped
    // there next, or in the next user of the spare.
    LV_UNPOISON(block, kBlockBytes);
    PageMemory::Unmap(block, kBlockBytes);
    --m_blocks;
}

SlabPool::Block* SlabPool::NewBlock()
{
    // Aligned to its size: a slot finds its block by rounding its address down.
    void* memory = PageMemory::Map(kBlockBytes, kBlockBytes);
    if (!memory)
        throw std::bad_alloc();
    ++m_blocks;
    LV_ROOT(memory, kBlockBytes);
    Block* block = new (memory) Block;
    LV_POISON(SlotAt(block, m_slotBytes, 0), m_slotsPerBlock * m_slotBytes);
    return block;
}

void SlabPool::Link(Block* block) noexcept
{
    block->prev = nullptr;
    block->next = m_open;
    if (m_open)
        m_open->prev = block;
    m_open = block;
    block->linked = true;
}

void SlabPool::Unlink(Block* block) noexcept
{
    if (block->prev)
        block->prev->next = block->next;
    else
        m_open = block->next;
    if (block->next)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
    block->linked = false;
}

void* SlabPool::Allocate()
{
    const std::lock_guard lock(m_mutex);
    Block* block = m_open;
    if (!block) {
        block = NewBlock();
        Link(block);
    }
    char* slot = nullptr;
    if (block->free) {
        slot = static_cast<char*>(block->free);
        LV_UNPOISON(slot, m_slotBytes);
        block->free = *reinterpret_cast<void**>(slot);
    } else {
        slot = SlotAt(block, m_slotBytes, block->carved++);
        LV_UNPOISON(slot, m_slotBytes);
    }
    if (++block->live == m_slotsPerBlock)
        Unlink(block);
    return slot;
}

void SlabPool::Free(void* slot) noexcept
{
    if (!slot)
        return;
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t(kBlockBytes) - 1));
    const std::lock_guard lock(m_mutex);
    *static_cast<void**>(slot) = block->free;
    LV_POISON(slot, m_slotBytes);
    block->free = slot;
    if (!block->linked)
        Link(block);
    if (--block->live > 0)
        return;
    Unlink(block);
    Unmap(block);
}

size_t SlabPool::BlockCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_blocks;
}

} // namespace model::detail
