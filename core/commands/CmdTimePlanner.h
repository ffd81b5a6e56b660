// Gives every point of a route or track its planned time (TimePlannerSettings) and, when
// the settings carry a summary, puts it into the item's comment. The plan is computed on
// the first Do only; from then on Do and Undo exchange the stored times and comment with
// the item's, so a redo repeats exactly the first result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TimePlanner.h"
#include "core/commands/ViewCmd.h"

class Wpts;

class CmdTimePlanner : public ViewCmd {
public:
    // `waypoints` are the points of interest; the settings are copied.
    CmdTimePlanner(const std::wstring& name, IDocView* view, const MetaItem& item,
                   const TimePlannerSettings& settings, const Wpts* waypoints);

    bool Do() override;
    bool Undo() override;

private:
    // The per-point gradient (percent) of the item with its segments joined; false when a
    // point has none.
    bool Gradients(std::vector<double>& gradients) const;
    // Exchanges the times and the comment with the stored ones, announcing code 32 per
    // changed point list and for a changed comment.
    void Apply();

    MetaItem m_item;
    const Wpts* m_waypoints;
    TimePlannerSettings m_settings;
    std::vector<int64_t> m_times; // the new times before the first Do, then the other ones
    std::wstring m_comment;       // likewise the item's comment
};
