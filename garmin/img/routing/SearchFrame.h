// The records of one frame of the router's search, found by their key (node, edge
// index): an open-addressing table of record pointers whose slots are kept between
// searches. The frame owns no record; the pool does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "garmin/img/routing/SearchRecord.h"

class SearchFrame {
public:
    // The number that Insert writes into each record it files.
    void SetIndex(uint32_t index) { m_index = index; }
    uint32_t GetIndex() const { return m_index; }
    SearchRecord* Find(RoutingNodeRef node, uint8_t edge) const;
    // The key must not be filed yet.
    void Insert(SearchRecord* record);
    uint32_t GetCount() const { return m_count; }
    // Empties the frame; the slots stay allocated.
    void Clear();

    // Calls visit(record) for every record; visit returns false to take the record out of
    // the frame (the caller frees or moves it).
    template <typename Visit> void Filter(Visit&& visit)
    {
        m_scratch.clear();
        for (SearchRecord* record : m_slots) {
            if (record && visit(record))
                m_scratch.push_back(record);
        }
        Clear();
        for (SearchRecord* record : m_scratch)
            Insert(record);
    }
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (SearchRecord* record : m_slots) {
            if (record)
                visit(record);
        }
    }

private:
    size_t SlotOf(RoutingNodeRef node, uint8_t edge) const;
    void Grow();

    std::vector<SearchRecord*> m_slots;
    std::vector<SearchRecord*> m_scratch;
    uint32_t m_count = 0;
    uint32_t m_index = 0;
};
