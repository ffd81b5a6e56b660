// The base of the commands that change the times of an item's points (the waypoint list, a
// route, a track or a segment). The first Do computes the new times; from then on Do and
// Undo write one of two stored series of times back, so a redo gives exactly the times of
// the first run. Only the times are kept, not copies of the points: a track of a million
// points costs 16 MB of undo data, not two copies of its points.
#pragma once

#include <cstdint>
#include <vector>

#include "core/commands/ViewCmd.h"
#include "model/items/SmartArray.h"

struct Waypoint;

class PointTimesCmd : public ViewCmd {
public:
    bool Do() override;
    bool Undo() override;

protected:
    // `indices` go with the code 32 the change is announced with.
    PointTimesCmd(const std::wstring& name, IDocView* view, const MetaItem& item, const IndexSet& indices)
        : ViewCmd(name, view), m_item(item), m_indices(indices)
    {
    }

    // Replaces the current times of the item's points, given in the order of Lists, by the
    // new ones; false when they cannot be computed, the project then left as it was.
    virtual bool ComputeTimes(std::vector<int64_t>& times) = 0;

    // The item's point list, or every segment of a track in order; none for other kinds.
    std::vector<SmartArray<Waypoint>*> Lists() const;

    MetaItem m_item;
    IndexSet m_indices;

private:
    // The point count of each list.
    std::vector<unsigned> Shape() const;
    // Gives the points the times, in order, and announces code 32. False, nothing changed,
    // when the item no longer has the shape of the first Do.
    bool Apply(const std::vector<int64_t>& times);

    std::vector<unsigned> m_shape; // as the first Do found it
    std::vector<int64_t> m_oldTimes;
    std::vector<int64_t> m_newTimes;
};
