// The records of one search, drawn from blocks that grow from 256 to 32768 records and
// are reused through a free list, so that the search loop allocates only when the pool
// grows. The number of live records is limited: past the limit, as on a failed
// allocation, Allocate throws; the router catches that inside its own code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "garmin/img/routing/SearchRecord.h"

// Thrown by SearchRecordPool::Allocate at its record limit; never leaves the router.
struct SearchRecordLimit {};

class SearchRecordPool {
public:
    static constexpr uint32_t kFirstBlock = 256;
    static constexpr uint32_t kLargestBlock = 32768;

    // 0: no limit.
    void SetLimit(uint64_t records) { m_limit = records; }
    uint64_t GetLimit() const { return m_limit; }
    uint64_t GetLiveCount() const { return m_live; }
    uint64_t GetPeakCount() const { return m_peak; }

    // A cleared record; throws SearchRecordLimit at the limit, std::bad_alloc when memory
    // runs out.
    SearchRecord* Allocate();
    void Release(SearchRecord* record);
    // Forgets every record. Blocks beyond the first few are freed, so that a large search
    // does not hold its memory afterwards.
    void Reset();

private:
    std::vector<std::unique_ptr<SearchRecord[]>> m_blocks;
    std::vector<uint32_t> m_blockSizes;
    size_t m_block = 0;             // the block being filled
    uint32_t m_used = 0;            // records taken from it
    SearchRecord* m_free = nullptr; // linked through `parent`
    uint64_t m_limit = 0;
    uint64_t m_live = 0;
    uint64_t m_peak = 0;
};
