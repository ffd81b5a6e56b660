// Gives every point of an item a time as if the item were travelled at a constant speed
// without stopping: start + the running distance over the speed, in whole seconds rounded
// half up. A track's points run on across its segments, the gap between two segments
// counting like any other step. Distances are Vincenty's on WGS84, whatever the distance
// method the user chose, so that the times do not change with that setting.
#pragma once

#include <cstdint>

#include "core/commands/PointTimesCmd.h"

class CmdSetTimestamps : public PointTimesCmd {
public:
    // Items: the waypoint list, a route, a track or a segment; Do fails for any other. A
    // negative speed (metres per second) makes the command failed from the start; speed 0
    // gives every point the start time.
    CmdSetTimestamps(const std::wstring& name, IDocView* view, int64_t start, double speed,
                     const MetaItem& item);

private:
    bool ComputeTimes(std::vector<int64_t>& times) override;

    int64_t m_start; // seconds since 1970, UTC
    double m_speed;  // m/s
};
