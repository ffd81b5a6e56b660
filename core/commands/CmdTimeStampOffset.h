// Shifts the times of chosen points by a number of seconds: the points at the indices of
// the waypoint list, a route or a segment, or every point of the segments at the indices
// of a track. Points without a time keep none.
#pragma once

#include <cstdint>

#include "core/commands/PointTimesCmd.h"

class CmdTimeStampOffset : public PointTimesCmd {
public:
    // Nothing to do (kind 0) for an offset of 0. Do fails for an item of another kind, an
    // index the item does not have, or a time the offset would carry beyond the 64-bit
    // range.
    CmdTimeStampOffset(const std::wstring& name, IDocView* view, const MetaItem& item,
                       const IndexSet& indices, int64_t offset);

private:
    bool ComputeTimes(std::vector<int64_t>& times) override;

    int64_t m_offset; // seconds
};
