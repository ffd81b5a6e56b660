/*
 * Turns a route, track or track segment into a new track that follows the ways of the map on show.
 * RouteItem first obtains the map and the profile, then RouteLegs asks the map for one leg after
 * another and gathers the points in a separate segment. Only when every leg has succeeded does
 * InsertTrack wrap that segment in a track and hand it to the document as a command. A failed or
 * cancelled leg therefore inserts nothing, not even the legs already done.
 */
#include "core/DocRouter.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "core/RoutingProfile.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdInsertItems.h"
#include "core/services/IMapServer.h"
#include "core/services/IPumpProgress.h"
#include "model/items/MetaItemIterator.h"
#include "model/items/NoValue.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

constexpr unsigned kProgressDelayMs = 1000;
constexpr unsigned kMarqueePeriodMs = 1000;
// Route points this close to the last point kept (in both coordinates) are the same point.
constexpr double kSamePointDegrees = 2e-8;

const wchar_t kNoMap[] = L"The Garmin map is not available.\n"
                         L"Please proceed to preferences and enter a valid Garmin map path.";
const wchar_t kRoutingOff[] =
    L"Routing is currently disabled.\n"
    L"Please select a routing profile from Menu-Options-Preferences-Routing and try again.";
// Indexed by the numeric value of RouteStatus, so the texts must keep the order of that enum. A
// status beyond the table gets no message.
const wchar_t* const kStatusTexts[] = {
    L"Routing failed.\nYour current map doesn't contain routing information.",
    L"Routing failed.\nThere is not enough memory available to calculate the path. To solve the problem "
    L"please "
    L"use a smaller map or reduce the routing distance.",
    L"Routing failed.\nNo valid path found to connect the wanted points using the current profile.",
};

bool SamePoint(double lat, double lon, const Waypoint& point)
{
    // Both coordinates must agree: a latitude 0.00000001 away counts as the same if the longitude
    // is as near, one 0.00000003 away does not.
    return std::fabs(lat - point.m_lat) < kSamePointDegrees &&
           std::fabs(lon - point.m_lon) < kSamePointDegrees;
}

// Routes every leg of `item` into `out`, each point once. False when a leg found no route
// or the user cancelled; `status` says which.
bool RouteLegs(const MetaItem& item, IMapServer& map, IPathProfile& profile, IPumpProgress* progress,
               SmartArray<Waypoint>& out, RouteStatus& status)
{
    const size_t count = item.CountPoints();
    // Stays false for an item with fewer than two points, as no leg is ever computed; `status`
    // then keeps the value the caller gave it.
    bool routed = false; // every leg so far gave a route
    Waypoint previous;
    const Waypoint* last = nullptr;
    MetaItemIterator walk(item);
    for (unsigned j = 0; walk.Next(); ++j) {
        // Cancel between legs drops what was routed so far, as Cancel within a leg does.
        if (progress && progress->Pump()) {
            status = RouteStatus::Cancelled;
            return false;
        }
        const Waypoint& point = *walk.GetCurrentPoint();
        if (j == 0) {
            // The first point is kept as a full copy, and `last` is set from here on, as the
            // comparisons in later rounds require.
            last = out.Add(std::make_unique<Waypoint>(point));
            previous = point;
            continue;
        }
        // For 4 points there are 3 legs, and j runs from 1 to 3 here.
        if (progress)
            progress->SetMessage(StrFormat(L"Calculating route segment %u/%Iu.", j, count - 1));
        const double from[2] = {previous.m_lat, previous.m_lon};
        const double to[2] = {point.m_lat, point.m_lon};
        // The progress dialog travels along as the callback's data, so that a cancel can also take
        // effect inside a long leg.
        RouteAnswer answer = map.ComputeRoute(from, to, &profile, RoutingCancelCallback, progress);
        if (!answer.offer) {
            status = answer.status;
            return false;
        }
        routed = true;
        for (unsigned i = 0; i < answer.offer->GetCount(); ++i) {
            double lat = 0;
            double lon = 0;
            // Adjoining legs usually share a point, the end of one being the start of the next;
            // comparing with the last point kept stores it once. Points the map cannot deliver are
            // skipped without failing the leg.
            if (!answer.offer->GetPoint(i, &lat, &lon) || SamePoint(lat, lon, *last))
                continue;
            auto joint = std::make_unique<Waypoint>();
            joint->m_lat = lat;
            joint->m_lon = lon;
            last = out.Add(std::move(joint));
        }
        // The map's route may end beside the wanted point, so the item's last point is added
        // unless it is already there. Points in between are not added themselves; there the track
        // holds what the map returned.
        if (j + 1 == count && !SamePoint(point.m_lat, point.m_lon, *last))
            last = out.Add(std::make_unique<Waypoint>(point));
        previous = point;
    }
    return routed;
}

} // namespace

DocRouter::DocRouter(CAppDoc& doc, const DocumentServices& services) : m_doc(doc), m_services(services) {}

bool DocRouter::RouteItem(const MetaItem& item)
{
    const int kind = item.GetKind();
    if (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kTrackSegment)
        return false;
    const std::wstring caption = m_doc.GetCommandName(kCmdRouting);
    // The map is asked for before the profile, so when both are missing the user sees only the
    // message about the map.
    IMapServer* map = FindRoutableMap(caption);
    if (!map)
        return false;
    std::unique_ptr<IPathProfile> profile = m_doc.CreatePathProfile();
    if (!profile) {
        Warn(kRoutingOff, caption);
        return false;
    }

    std::unique_ptr<IPumpProgress> progress;
    if (m_services.createProgress)
        progress = m_services.createProgress(kProgressDelayMs);
    // A dialog that does not start is given up, and the routing goes on without progress or
    // cancel.
    if (progress && !progress->Start(caption, L"Appearance\\DlgProgress", kMarqueePeriodMs))
        progress.reset();

    auto segment = std::make_unique<TrkSeg>();
    // The starting value is what an item too short to have a leg reports.
    RouteStatus status = RouteStatus::NoPath;
    const bool routed = RouteLegs(item, *map, *profile, progress.get(), segment->m_points, status);
    // Copied now, because the profile is released before the track gets its name; a profile
    // without a name gives an empty text.
    const std::wstring profileName = profile->GetName() ? profile->GetName() : L"";
    if (progress)
        progress->Stop();
    profile.reset();

    if (!routed) {
        const auto code = static_cast<size_t>(status);
        if (code < std::size(kStatusTexts))
            Warn(kStatusTexts[code], caption);
        return false;
    }
    return InsertTrack(item, std::move(segment), profileName, caption);
}

IMapServer* DocRouter::FindRoutableMap(const std::wstring& caption)
{
    CUpdateHint question;
    // The hint is a local that is read right after the call, so whoever answers must fill it in
    // during the broadcast. The flag tells that there is an answer, and the value carries the
    // map's pointer as a number.
    m_doc.BroadcastUpdate(nullptr, UpdateCode::AskRoutableMap, &question);
    auto* map = question.GetFlag() ? reinterpret_cast<IMapServer*>(question.GetValue()) : nullptr;
    std::wstring mapName;
    // The name itself is not used; a map that cannot give one counts as not available.
    if (!map || !map->GetName(mapName)) {
        Warn(kNoMap, caption);
        return nullptr;
    }
    return map;
}

bool DocRouter::InsertTrack(const MetaItem& item, std::unique_ptr<TrkSeg> segment,
                            const std::wstring& profileName, const std::wstring& caption)
{
    const Settings& settings = m_doc.GetSettings();
    const int kind = item.GetKind();
    auto track = std::make_unique<Track>();
    track->m_segments.Add(std::move(segment));
    const Route* route = item.GetRoute();
    // A segment takes its colour from the track it belongs to; for a route there may be no track,
    // and the colour then comes from the route.
    const Track* owner = kind == MetaItem::kTrackSegment ? item.GetParent() : item.GetTrack();
    track->m_color = settings.m_RoutingTrackColor;
    // A colour set for routed tracks wins; only the default falls back to the source item.
    if (track->m_color == kDefaultColor)
        track->m_color = route ? route->m_color : owner ? owner->m_color : kDefaultColor;
    track->m_lineType = settings.m_RoutingTrackLine;
    // Only a whole track passes on its line type. Routes and segments keep the default, and the
    // kind test also ensures that `owner` is the item's own track.
    if (track->m_lineType == Track::kLineDefault && kind == MetaItem::kTrack)
        track->m_lineType = owner->m_lineType;
    item.GetName(track->m_name);
    // "Tour" routed with a profile named "Car" becomes "Tour.Car"; without a profile name it
    // becomes "Tour.routed".
    track->m_name += profileName.empty() ? L".routed" : L"." + profileName;

    SmartArray<Track> routedTracks;
    routedTracks.Add(std::move(track));
    MetaItem source;
    source.SetTrackList(&routedTracks);
    MetaItem target;
    target.SetTrackList(&m_doc.GetProject().m_tracks);
    return m_doc.ExecuteCommand(std::make_unique<CmdInsertItems>(caption, &m_doc, target, source, -1));
}

void DocRouter::Warn(const std::wstring& text, const std::wstring& caption) const
{
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->MessageBox(text, caption, BoxIcon::Warning, BoxButtons::Ok);
}
