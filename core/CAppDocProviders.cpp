// The document's small service interfaces: elevations through its sources, the Garmin map
// configurations, the brackets of a map update, the routing profile, and the conversions
// of items into routes and tracks.
#include <memory>

#include "core/CAppDoc.h"
#include "core/ElevationQuery.h"
#include "core/RoutingProfile.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdConvert.h"
#include "core/services/IPumpProgress.h"
#include "resources/CommandIds.h"

namespace {

constexpr int kGarminMapPage = 5;
// The progress dialog of the lookup shows itself only when it takes longer than this.
constexpr unsigned kProgressDelayMs = 1000;

} // namespace

bool CAppDoc::HasSource(bool localOnly)
{
    return ElevationQuery::HasSource(m_elevSources, localOnly);
}

bool CAppDoc::QueryElevation(double* out, double latitude, double longitude, bool localOnly)
{
    // A null `out` fails here, before the sources are asked.
    return out && ElevationQuery::QueryElevation(m_elevSources, out, latitude, longitude, localOnly);
}

// Runs the lookup over the chosen points with the document's elevation sources. The result is that
// of the run, whether or not a message was shown.
bool CAppDoc::QueryElevations(Wpts& points, const IndexSet& indices, bool localOnly)
{
    ElevationQuery::ProgressFactory makeProgress;
    // Without a progress service the factory stays empty and the query is built with that.
    if (m_services.createProgress)
        makeProgress = [this] { return m_services.createProgress(kProgressDelayMs); };
    ElevationQuery query(std::move(makeProgress), GetCommandName(kCmdObtainElevation));
    const bool done = query.Run(m_elevSources, points, indices, localOnly);
    // The message belongs to a completed run, for which it is shown as a warning. A run that
    // returns false ends without a box here.
    if (done && !query.GetMessage().empty())
        MessageBox(query.GetMessage(), BoxIcon::Warning);
    return done;
}

// A null config means that the user is to choose: the preferences open at the map page. Otherwise
// the given configuration is applied at once. Both ways return true, even without a frame.
bool CAppDoc::SelectGarminMap(const GarminMapConfig* config)
{
    if (!config) {
        // The page is set before the command, so that it is already in place when the preferences
        // open.
        SetPreferencesPage(kGarminMapPage);
        if (m_services.frame)
            m_services.frame->SendCommand(kCmdPreferences);
        return true;
    }
    // ApplySettings takes a whole set, so the change is made in a copy where just the map differs.
    // The frame's command follows, when the new map is already applied.
    Settings settings = m_settings;
    settings.m_GarminMap = *config;
    ApplySettings(settings);
    if (m_services.frame)
        m_services.frame->SendCommand(kCmdGarminMap);
    return true;
}

bool CAppDoc::GetGarminMap(GarminMapConfig* out)
{
    if (!out)
        return false;
    *out = m_settings.m_GarminMap;
    return true;
}

const std::wstring* CAppDoc::GetRecentGarminMaps()
{
    // The pointer leads into the document's own settings, so it must not outlive the document.
    return &m_settings.m_GarminRecentMaps;
}

// The running mark is set before the broadcast here and cleared after it in EndMapUpdate, so
// receivers of both see an update in progress. Each begin needs its end, or the mark stays set.
bool CAppDoc::BeginMapUpdate(int value)
{
    SetMapUpdateRunning(true);
    CUpdateHint hint(value, false);
    BroadcastUpdate(nullptr, UpdateCode::MapUpdateBegin, &hint);
    // The flag went out as false; the hint is passed by pointer, so a receiver can answer through
    // it.
    return hint.GetFlag();
}

bool CAppDoc::EndMapUpdate(int value, bool changed)
{
    CUpdateHint hint(value, changed);
    BroadcastUpdate(nullptr, UpdateCode::MapUpdateEnd, &hint);
    SetMapUpdateRunning(false);
    return hint.GetFlag();
}

// Sends the same code as BeginMapUpdate, but with the value 0 and the path as the hint's text.
bool CAppDoc::BeginMapFileUpdate(const std::wstring& path)
{
    SetMapUpdateRunning(true);
    CUpdateHint hint(0, false);
    hint.SetText(path);
    BroadcastUpdate(nullptr, UpdateCode::MapUpdateBegin, &hint);
    return hint.GetFlag();
}

bool CAppDoc::EndMapFileUpdate(const std::wstring& path, bool show)
{
    // `show` travels in the flag that carries `changed` in EndMapUpdate.
    CUpdateHint hint(0, show);
    hint.SetText(path);
    BroadcastUpdate(nullptr, UpdateCode::MapUpdateEnd, &hint);
    SetMapUpdateRunning(false);
    return hint.GetFlag();
}

std::unique_ptr<IPathProfile> CAppDoc::CreatePathProfile() const
{
    // The leading :: is needed: without it the name would find this member, which takes no
    // argument, and not the free function.
    return ::CreatePathProfile(m_settings);
}

bool CAppDoc::ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    MetaItem routes;
    routes.SetRouteList(&m_project.m_routes);
    return Convert(routes, source, items, removeSources, kCmdConvertToRoute);
}

bool CAppDoc::ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    MetaItem tracks;
    tracks.SetTrackList(&m_project.m_tracks);
    return Convert(tracks, source, items, removeSources, kCmdConvertToTrack);
}

bool CAppDoc::Convert(const MetaItem& target, const MetaItem& source, const IndexSet& items,
                      bool removeSources, unsigned captionCommand)
{
    // A conversion into the same kind is refused, so a route list given to ConvertToRoute returns
    // false and no command is made.
    if (source.GetKind() == target.GetKind() || items.IsEmpty())
        return false;
    return ExecuteCommand(std::make_unique<CmdConvert>(GetCommandName(captionCommand), this, target, source,
                                                       items, removeSources));
}
