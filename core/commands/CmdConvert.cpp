/*
 * Builds the converted items once, on the first Do, and leaves the changes to the project to a
 * macro. Convert fills m_result, a detached list of the target's kind, so a failing conversion has
 * touched nothing. Do then gives m_macro an optional deletion of the sources and an insertion of
 * m_result at the end of the target. Later runs of Do, and Undo, only replay that macro.
 */
#include "core/commands/CmdConvert.h"

#include <memory>

#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/MoveElements.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"

namespace {

const wchar_t kFromWpts[] = L"FromWpts";

// Heart rate, cadence, power and temperature have no place on a route.
void ClearSensorValues(SmartArray<Waypoint>& points)
{
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        Waypoint& p = *points.GetAt(i);
        p.m_heartRate = Waypoint::kNoHeartRate;
        p.m_cadence = Waypoint::kNoCadence;
        p.m_power = Waypoint::kNoPower;
        p.m_temperature = kNoValue;
    }
}

} // namespace

CmdConvert::CmdConvert(const std::wstring& name, IDocView* view, const MetaItem& target,
                       const MetaItem& source, const IndexSet& indices, bool removeSources)
    : ViewCmd(name, view), m_macro(std::wstring()), m_target(target), m_source(source), m_indices(indices),
      m_removeSources(removeSources)
{
    if (source.GetKind() == target.GetKind() || indices.IsEmpty())
        m_kind = kNothingToDo;
}

bool CmdConvert::Convert()
{
    // Indices are checked before anything is built, since a stale selection could name elements
    // that are gone.
    if (!HoldsIndices(m_source, m_indices))
        return false;
    // An empty container of the target's kind; the list pointers taken from it tell which way to
    // convert. If both are null, the target is neither a route list nor a track list.
    m_result.CreateEmpty(m_target);
    SmartArray<Route>* routes = m_result.GetItem().GetRouteList();
    SmartArray<Track>* tracks = m_result.GetItem().GetTrackList();
    if (!routes && !tracks)
        return false;
    for (int32_t index : m_indices) {
        MetaItem element;
        element.SetChild(m_source, index);
        if (element.GetKind() == MetaItem::kRoute && tracks) {
            auto track = std::make_unique<Track>();
            track->FromRoute(*element.GetRoute());
            tracks->Add(std::move(track));
        } else if (element.GetKind() == MetaItem::kTrack && routes) {
            auto route = std::make_unique<Route>();
            element.GetTrack()->ToRoute(*route);
            routes->Add(std::move(route));
        } else if (element.GetKind() == MetaItem::kPoint && routes) {
            // Only the first point creates the route. Later points find the list filled and join
            // element 0, so three points give one route of three points, in index order.
            if (routes->IsEmpty())
                routes->Add(std::make_unique<Route>())->m_name = kFromWpts;
            routes->GetAt(0)->m_points.Add(std::make_unique<Waypoint>(*element.GetPoint()));
        } else if (element.GetKind() == MetaItem::kPoint && tracks) {
            if (tracks->IsEmpty()) {
                Track* track = tracks->Add(std::make_unique<Track>());
                track->m_name = kFromWpts;
                track->m_segments.Add(std::make_unique<TrkSeg>());
            }
            tracks->GetAt(0)->m_segments.GetAt(0)->m_points.Add(
                std::make_unique<Waypoint>(*element.GetPoint()));
        } else {
            return false;
        }
    }
    if (m_source.GetKind() == MetaItem::kTrackList && routes) {
        for (unsigned i = 0; i < routes->GetCount(); ++i)
            ClearSensorValues(routes->GetAt(i)->m_points);
    }
    return true;
}

bool CmdConvert::Do()
{
    // The macro got its parts on the first run. Adding them again would insert the result twice.
    if (m_state != kNew)
        return Finish(m_macro.Do(), kDone);
    if (!Convert())
        return Finish(false, kDone);
    if (m_removeSources)
        m_macro.Add(std::make_unique<CmdDeleteItems>(std::wstring(), m_view, m_source, m_indices));
    // A position of -1 means the end of the target, which the command works out here, before the
    // deletion runs. That is sound because source and target differ in kind, so the deletion
    // leaves the target's count alone.
    m_macro.Add(std::make_unique<CmdInsertItems>(std::wstring(), m_view, m_target, m_result.GetItem(), -1));
    return Finish(m_macro.Do(), kDone);
}

bool CmdConvert::Undo()
{
    return Finish(m_macro.Undo(), kUndone);
}
