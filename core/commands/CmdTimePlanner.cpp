/*
 * Plans the times of a route's or track's points once and from then on toggles between two sets of
 * values. The first Do works out gradients if the settings ask for them, builds the new comment
 * and has the settings fill the stored times. Do and Undo then both end in the same exchange,
 * which swaps stored and current values, so each run leaves behind exactly what the next one
 * needs.
 */
#include "core/commands/CmdTimePlanner.h"

#include <utility>

#include "core/services/UpdateCode.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"
#include "model/series/PointSeries.h"

namespace {

// The comment the planner may change: a route's or a track's; null for other kinds.
std::wstring* ItemComment(const MetaItem& item)
{
    if (Route* route = item.GetRoute())
        return &route->m_comment;
    if (Track* track = item.GetTrack())
        return &track->m_comment;
    return nullptr;
}

} // namespace

CmdTimePlanner::CmdTimePlanner(const std::wstring& name, IDocView* view, const MetaItem& item,
                               const TimePlannerSettings& settings, const Wpts* waypoints)
    : ViewCmd(name, view), m_item(item), m_waypoints(waypoints), m_settings(settings)
{
}

bool CmdTimePlanner::Gradients(std::vector<double>& gradients) const
{
    PointSeries series;
    series.Build(m_item, kGeoVincenty, true, 0, 0);
    series.ComputeChannel(PointSeries::kGradient);
    const std::span<const double> channel = series.GetChannel(PointSeries::kGradient);
    // A channel shorter than the records could not be matched to points by index, so it counts as
    // no gradients.
    if (channel.size() != series.GetRecordCount())
        return false;
    gradients.assign(channel.begin(), channel.end());
    // One point without a gradient rejects the whole series, and with it the plan.
    for (double g : gradients) {
        if (!HasValue(g))
            return false;
    }
    return true;
}

bool CmdTimePlanner::Do()
{
    if (m_state == kFailed)
        return false;
    if (m_state == kNew) {
        std::wstring* comment = ItemComment(m_item);
        if (!comment)
            return Finish(false, kDone);
        std::vector<double> gradients;
        // Gradients are worked out only for equivalent flat distance; otherwise the plan gets an
        // empty vector.
        if (m_settings.m_EquivalentFlatDistanceEnabled && !Gradients(gradients))
            return Finish(false, kDone);
        m_comment = *comment;
        m_settings.AddSummaryToComment(m_comment);
        static const Wpts kNoWaypoints;
        if (!m_settings.Plan(m_item, m_waypoints ? *m_waypoints : kNoWaypoints, gradients, m_times)) {
            m_times.clear();
            m_comment.clear();
            return Finish(false, kDone);
        }
    }
    Apply();
    return Finish(true, kDone);
}

bool CmdTimePlanner::Undo()
{
    if (m_state != kDone)
        return Finish(false, kUndone);
    Apply();
    return Finish(true, kUndone);
}

// Running this twice restores the item, since each swap leaves the replaced value in the store.
void CmdTimePlanner::Apply()
{
    std::vector<std::pair<SmartArray<Waypoint>*, MetaItem>> lists;
    if (Route* route = m_item.GetRoute()) {
        lists.emplace_back(&route->m_points, m_item);
    } else if (Track* track = m_item.GetTrack()) {
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            TrkSeg* segment = track->m_segments.GetAt(s);
            MetaItem container;
            container.SetTrackSegment(segment, track);
            lists.emplace_back(&segment->m_points, container);
        }
    }
    // k runs on across the lists: with segments of 3 and 2 points, the second segment uses stored
    // times 3 and 4.
    size_t k = 0;
    for (auto& [points, container] : lists) {
        bool changed = false;
        // The stored times fit the item as the first Do found it; the history keeps it so.
        for (unsigned i = 0; i < points->GetCount() && k < m_times.size(); ++i, ++k) {
            Waypoint& p = *points->GetAt(i);
            if (p.m_time != m_times[k]) {
                std::swap(p.m_time, m_times[k]);
                changed = true;
            }
        }
        // A list whose times all matched already is neither announced nor marks the document
        // modified.
        if (changed) {
            Announce(UpdateCode::Changed, container, IndexSet(0, static_cast<int32_t>(points->GetCount())));
            SetModified();
        }
    }
    std::wstring* comment = ItemComment(m_item);
    if (comment && *comment != m_comment) {
        std::swap(*comment, m_comment);
        Announce(UpdateCode::Changed, m_item);
        SetModified();
    }
}
