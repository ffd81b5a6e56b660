/*
 * Hands out search records from growing blocks, released records first. A full block is followed
 * by a new one rather than enlarged, so records never move and pointers to them hold until Reset.
 */
#include "garmin/img/routing/SearchRecordPool.h"

#include <algorithm>

namespace {

// Blocks kept between searches: 256 + 512 + ... + 8192 records.
constexpr size_t kKeptBlocks = 6;

} // namespace

SearchRecord* SearchRecordPool::Allocate()
{
    if (m_limit && m_live >= m_limit)
        throw SearchRecordLimit();
    SearchRecord* record;
    if (m_free) {
        record = m_free;
        m_free = m_free->parent;
    } else {
        // After a Reset this walks through the kept blocks again before a new one is made.
        while (m_block < m_blocks.size() && m_used == m_blockSizes[m_block]) {
            ++m_block;
            m_used = 0;
        }
        if (m_block == m_blocks.size()) {
            const uint32_t size =
                m_blockSizes.empty() ? kFirstBlock : std::min(m_blockSizes.back() * 2, kLargestBlock);
            m_blocks.push_back(std::make_unique<SearchRecord[]>(size));
            m_blockSizes.push_back(size);
            m_used = 0;
        }
        record = &m_blocks[m_block][m_used++];
    }
    *record = SearchRecord();
    // Counted last, so that a throw above leaves the live count unchanged.
    m_peak = std::max(++m_live, m_peak);
    return record;
}

void SearchRecordPool::Release(SearchRecord* record)
{
    // The free list overwrites the record's own parent link.
    record->parent = m_free;
    m_free = record;
    --m_live;
}

void SearchRecordPool::Reset()
{
    if (m_blocks.size() > kKeptBlocks) {
        m_blocks.resize(kKeptBlocks);
        m_blockSizes.resize(kKeptBlocks);
    }
    m_block = 0;
    m_used = 0;
    m_free = nullptr;
    m_live = 0;
    m_peak = 0;
}
