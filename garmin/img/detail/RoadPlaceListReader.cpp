/*
 * Spreads a run-length list of place numbers over the house-number intervals of a road and picks
 * one for the road itself. Init comes before Read, and the intervals must already be in the
 * address, since Read fills existing ones and adds none. The left and right numbers carry over
 * from run to run; data that breaks off ends the pass and keeps what was assigned so far.
 */
#include "garmin/img/detail/RoadPlaceListReader.h"

#include <cstddef>

#include "model/binary/Endian.h"

namespace garmin::img::detail {

void RoadPlaceListReader::Init(const uint8_t* data, uint32_t size, uint32_t tableSize, Kind kind)
{
    m_p = data;
    m_end = data ? data + size : nullptr;
    m_wide = tableSize >= 256;
    m_kind = kind;
}

bool RoadPlaceListReader::Number(uint32_t& out)
{
    const uint32_t bytes = m_wide ? 2 : 1;
    if (m_end - m_p < static_cast<ptrdiff_t>(bytes))
        return false;
    out = m_wide ? model::binary::LoadU16Le(m_p) : m_p[0];
    m_p += bytes;
    return true;
}

void RoadPlaceListReader::Read(GarminRoadAddress& address)
{
    uint32_t left = 0, right = 0;
    uint64_t firstNode = 0;
    bool firstRun = true;
    while (m_p && m_p < m_end) {
        const uint8_t head = *m_p++;
        uint32_t run, code;
        // In the one-byte form 0x62 means run 2 and code 3, which covers three nodes.
        if (head < 0xE0) {
            run = head & 0x1Fu;
            code = head >> 5;
        } else {
            if (m_p >= m_end)
                return;
            const uint8_t more = *m_p++;
            run = (static_cast<uint32_t>(more) << 5) | (head & 0x1Fu);
            code = more >> 5u;
        }
        uint32_t v;
        // Code 0 spends one number on both sides, code 3 one on each. Codes 1, 2, 5 and 6 leave
        // the other side as the previous run set it.
        switch (code) {
        case 0:
            if (!Number(v))
                return;
            left = right = v;
            break;
        case 1:
            if (!Number(left))
                return;
            break;
        case 2:
            if (!Number(right))
                return;
            break;
        case 3:
            if (!Number(left) || !Number(right))
                return;
            break;
        case 4:
            left = right = 0;
            break;
        case 5:
            left = 0;
            break;
        case 6:
            right = 0;
            break;
        default:
            break;
        }

        if (firstRun) {
            firstRun = false;
            // The first run's number goes to the road, left before right, unless an interval
            // already starts at node 0. Then the road gets the left number if that interval has no
            // left side, and nothing otherwise.
            uint32_t own = left != 0 ? left : right;
            const auto& intervals = address.intervals;
            if (!intervals.empty() && intervals.front().node == 0)
                own = intervals.front().left.style == RoadNumberSide::kNone ? left : 0;
            if (own != 0)
                (m_kind == kCities ? address.city : address.zip) = own;
        }
        // The run is stored less one, so 0 still covers a node.
        const uint64_t end = firstNode + run + 1;
        for (RoadNumberInterval& interval : address.intervals) {
            if (interval.node < firstNode || interval.node >= end)
                continue;
            if (interval.left.style != RoadNumberSide::kNone && left != 0)
                Of(interval.left, m_kind) = left;
            if (interval.right.style != RoadNumberSide::kNone && right != 0)
                Of(interval.right, m_kind) = right;
        }
        firstNode = end;
    }
}

} // namespace garmin::img::detail
