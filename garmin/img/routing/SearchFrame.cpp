/*
 * Files search records in a hash table with linear probing, its size a power of two so that a mask
 * can wrap the index. Insert keeps at least half the slots empty, which is what ends the probe
 * loops. Records are not removed in place, since a hole would cut a probe chain; Filter rebuilds
 * the table instead.
 */
#include "garmin/img/routing/SearchFrame.h"

#include <algorithm>

namespace {

constexpr size_t kFirstSlots = 1024;

} // namespace

size_t SearchFrame::SlotOf(RoutingNodeRef node, uint8_t edge) const
{
    // Node references are record addresses: the low bits vary, the high bits do not.
    uint64_t h = (static_cast<uint64_t>(node.Value()) * 64 + edge) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

SearchRecord* SearchFrame::Find(RoutingNodeRef node, uint8_t edge) const
{
    if (m_slots.empty())
        return nullptr;
    for (size_t i = SlotOf(node, edge);; i = (i + 1) & (m_slots.size() - 1)) {
        SearchRecord* record = m_slots[i];
        if (!record)
            return nullptr;
        if (record->node == node && record->edge == edge)
            return record;
    }
}

void SearchFrame::Insert(SearchRecord* record)
{
    // With 1024 slots the 513th record triggers growth: 513 * 2 = 1026.
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    size_t i = SlotOf(record->node, record->edge);
    while (m_slots[i])
        i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = record;
    record->frame = m_index;
    ++m_count;
}

void SearchFrame::Clear()
{
    if (m_count)
        std::fill(m_slots.begin(), m_slots.end(), nullptr);
    m_count = 0;
}

void SearchFrame::Grow()
{
    std::vector<SearchRecord*> old;
    old.swap(m_slots);
    m_slots.assign(std::max(kFirstSlots, old.size() * 2), nullptr);
    // Insert counts each record again.
    m_count = 0;
    for (SearchRecord* record : old) {
        if (record)
            Insert(record);
    }
}
