/*
 * Builds tracks from plain numbers, adds them to a document's project and broadcasts a selection.
 * AddEquatorTrack computes points and leaves the building to AddTrack; the track either returns
 * can be wrapped by ItemOf and given to Select.
 */
#include "PaneTestUtil.h"

#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/NoValue.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"

namespace panetest {

Track* AddTrack(CAppDoc& doc, const std::vector<TrackPoint>& points, const wchar_t* name)
{
    auto track = std::make_unique<Track>();
    track->m_name = name;
    auto* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (const TrackPoint& tp : points) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = tp.lon;
        p->m_lat = 0;
        p->m_ele = tp.ele;
        // A time of 0 or a temperature of -999 is not written, so the point keeps the Waypoint
        // default.
        if (tp.time)
            p->m_time = tp.time;
        if (tp.temperature > -999)
            p->m_temperature = tp.temperature;
        segment->m_points.Add(std::move(p));
    }
    return doc.GetProject().m_tracks.Add(std::move(track));
}

// With step 0.5 and rise 10, the third point has longitude 1, elevation 120 and a time 20 after
// the first.
Track* AddEquatorTrack(CAppDoc& doc, int count, double step, double rise, const wchar_t* name)
{
    std::vector<TrackPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * step, 100 + i * rise, 1700000000 + 10 * i});
    return AddTrack(doc, points, name);
}

MetaItem ItemOf(Track* track)
{
    MetaItem item;
    item.SetTrack(track);
    return item;
}

void Select(CAppDoc& doc, const MetaItem& item)
{
    CUpdateHint hint(item);
    doc.BroadcastUpdate(nullptr, UpdateCode::SelectItem, &hint);
}

} // namespace panetest
