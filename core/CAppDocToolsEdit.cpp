// The tools that edit one element in its editor (Properties, Insert) and the time planner.
#include <memory>
#include <string>
#include <utility>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/commands/CmdTimePlanner.h"
#include "core/detail/ModalDialog.h"
#include "core/services/DocDialogs.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"

namespace {

using core::detail::RunModal;

constexpr unsigned kCmdPlanTimes = 33022;

// Caption strings of the editors.
constexpr unsigned kStrEditWaypoint = 132;
constexpr unsigned kStrNewWaypoint = 146;
constexpr unsigned kStrNewRoute = 147;
constexpr unsigned kStrNewTrack = 148;
constexpr unsigned kStrNewRoutepoint = 149;
constexpr unsigned kStrNewTrackpoint = 150;
constexpr unsigned kStrEditRoute = 151;
constexpr unsigned kStrEditTrack = 152;
constexpr unsigned kStrEditProject = 154;

// The point editor's fields for each kind of point.
constexpr unsigned kWaypointFields = 2175;
constexpr unsigned kRoutepointFields = 2143;
constexpr unsigned kTrackpointFields = 4045;
constexpr unsigned kChangedFields = 0xFFF;

// The point list of the project that holds `point`, and its index there; false when none
// does. Unlike MetaItem::GetContainer this looks into routes and segments too, so a route
// or track point is edited where it stands.
bool FindPoint(ProjectData& project, const Waypoint* point, MetaItem& container, int& index)
{
    auto search = [&](Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            if (list.m_points.GetAt(i) == point) {
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    if (search(project.m_waypoints)) {
        container.SetWaypointList(&project.m_waypoints);
        return true;
    }
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        if (Route* route = project.m_routes.GetAt(r); search(*route)) {
            container.SetRoute(route);
            return true;
        }
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        Track* track = project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            if (TrkSeg* segment = track->m_segments.GetAt(s); search(*segment)) {
                container.SetTrackSegment(segment, track);
                return true;
            }
        }
    }
    return false;
}

// The planner's elevation lookup, which fails only when the user cancels it: that needs
// no error box.
class PlannerLookup : public CmdObtainElevation {
public:
    PlannerLookup(IDocView* view, IElevationProvider* provider, const MetaItem& item,
                  std::shared_ptr<bool> cancelled)
        : CmdObtainElevation(L"", view, provider, item, IndexSet(0, static_cast<int32_t>(item.GetCount()))),
          m_cancelled(std::move(cancelled))
    {
    }
    bool Do() override
    {
        const bool done = CmdObtainElevation::Do();
        *m_cancelled = !done;
        return done;
    }

private:
    std::shared_ptr<bool> m_cancelled;
};

} // namespace

bool CAppDoc::EditProperties(const MetaItem& item)
{
    const DocDialogs& dialogs = m_services.dialogs;
    bool changed = false;
    MetaItem container;
    int index = -1;
    switch (item.GetKind()) {
    case MetaItem::kProject: {
        ProjectData& project = *item.GetProject();
        auto copy = std::make_unique<ProjectData>();
        copy->CopyProperties(project);
        if (!RunModal(dialogs.projectEdit, kStrEditProject, *copy, changed) || !changed)
            return false;
        return SetProjectProperties(project, copy.release());
    }
    case MetaItem::kRoute: {
        SmartArray<Route> edited;
        Route& copy = *edited.Add(std::make_unique<Route>(*item.GetRoute()));
        if (!RunModal(dialogs.routeEdit, kStrEditRoute, copy, changed) || !changed ||
            !item.GetContainer(m_project, container, index))
            return false;
        MetaItem source;
        source.SetRouteList(&edited);
        return SetItem(container, index, source, 0);
    }
    case MetaItem::kTrack: {
        SmartArray<Track> edited;
        Track& copy = *edited.Add(std::make_unique<Track>(*item.GetTrack()));
        if (!RunModal(dialogs.trackEdit, kStrEditTrack, copy, changed) || !changed ||
            !item.GetContainer(m_project, container, index))
            return false;
        MetaItem source;
        source.SetTrackList(&edited);
        return SetItem(container, index, source, 0);
    }
    case MetaItem::kPoint: {
        if (!FindPoint(m_project, item.GetPoint(), container, index))
            return false;
        // The copy travels in a list of its container's kind, as the change takes it.
        MetaItemCopy edited;
        edited.CreateEmpty(container);
        Waypoint& copy =
            *edited.GetItem().GetPointList()->m_points.Add(std::make_unique<Waypoint>(*item.GetPoint()));
        const WptEditOptions options{m_settings.m_UnitsLatFormat, m_settings.m_UnitsLonFormat,
                                     m_settings.m_SystemOfMeasurement, kWaypointFields};
        unsigned changedMask = 0;
        if (!RunModal(dialogs.wptEdit, kStrEditWaypoint, copy, options, changedMask) ||
            (changedMask & kChangedFields) == 0)
            return false;
        return SetItem(container, index, edited.GetItem(), 0);
    }
    default:
        return false; // the lists and segments have no properties of their own
    }
}

bool CAppDoc::InsertItem(const MetaItem& container, int position)
{
    const DocDialogs& dialogs = m_services.dialogs;
    // A new point edited under `captionId`, inserted from a list of its own.
    auto insertPoint = [&](unsigned captionId, unsigned fields, std::wstring name, Wpts& list) {
        Waypoint& point = *list.m_points.Add(std::make_unique<Waypoint>());
        point.m_name = std::move(name);
        const WptEditOptions options{m_settings.m_UnitsLatFormat, m_settings.m_UnitsLonFormat,
                                     m_settings.m_SystemOfMeasurement, fields};
        unsigned changedMask = 0;
        return RunModal(dialogs.wptEdit, captionId, point, options, changedMask);
    };
    bool changed = false;
    MetaItem source;
    switch (container.GetKind()) {
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
    case MetaItem::kTrackSegment: {
        // The new point comes from a list of the container's kind, as the insert takes it.
        MetaItemCopy points;
        points.CreateEmpty(container);
        Wpts& list = *points.GetItem().GetPointList();
        std::wstring name;
        bool edited = false;
        if (container.GetKind() == MetaItem::kWaypointList) {
            MakeWaypointName(name);
            edited = insertPoint(kStrNewWaypoint, kWaypointFields, name, list);
        } else if (container.GetKind() == MetaItem::kRoute) {
            MakePointName(*container.GetRoute(), name);
            edited = insertPoint(kStrNewRoutepoint, kRoutepointFields, name, list);
        } else {
            edited = insertPoint(kStrNewTrackpoint, kTrackpointFields, name, list);
        }
        return edited && InsertItems(container, points.GetItem(), position);
    }
    case MetaItem::kRouteList: {
        SmartArray<Route> routes;
        Route& route = *routes.Add(std::make_unique<Route>());
        MakeRouteName(route.m_name);
        if (!RunModal(dialogs.routeEdit, kStrNewRoute, route, changed))
            return false;
        source.SetRouteList(&routes);
        return InsertItems(container, source, position);
    }
    case MetaItem::kTrackList: {
        SmartArray<Track> tracks;
        Track& track = *tracks.Add(std::make_unique<Track>());
        track.m_segments.Add(std::make_unique<TrkSeg>());
        MakeTrackName(track.m_name);
        if (!RunModal(dialogs.trackEdit, kStrNewTrack, track, changed))
            return false;
        source.SetTrackList(&tracks);
        return InsertItems(container, source, position);
    }
    case MetaItem::kTrack: {
        Track& track = *container.GetTrack();
        if (GetConcatTrkSeg() && !track.m_segments.IsEmpty()) {
            // The segments show as one line: the point goes to the end of the last one.
            MetaItem last;
            last.SetTrackSegment(track.m_segments.GetAt(track.m_segments.GetCount() - 1), &track);
            return InsertItem(last, -1);
        }
        Track segments;
        TrkSeg& segment = *segments.m_segments.Add(std::make_unique<TrkSeg>());
        if (GetConcatTrkSeg()) {
            if (!insertPoint(kStrNewTrackpoint, kTrackpointFields, L"", segment))
                return false;
            position = -1;
        }
        source.SetTrack(&segments);
        return InsertItems(container, source, position);
    }
    default:
        return false;
    }
}

bool CAppDoc::PlanTimes(const MetaItem& item)
{
    if (!m_services.dialogs.timePlanner)
        return false;
    std::unique_ptr<IDlgTimePlanner> planner = m_services.dialogs.timePlanner();
    if (!planner || !planner->DoModal(item, m_settings, this))
        return false;
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdPlanTimes));
    auto cancelled = std::make_shared<bool>(false);
    if (planner->MustObtainElevations()) {
        macro->Add(new PlannerLookup(this, this, item, cancelled));
        macro->Add(new CmdSmoothElevation(L"", this, item, m_settings.m_SmoothingRadius));
    }
    macro->Add(new CmdTimePlanner(L"", this, item, planner->GetPlannerSettings(), &m_project.m_waypoints));
    if (!ExecuteCommand(macro.release(), CmdProcessor::kNoMarker, true)) {
        if (!*cancelled) {
            const Cmd* failed = m_cmdProcessor.GetFailedCommand();
            const std::wstring name = failed ? failed->GetName() : std::wstring();
            MessageBox(StrFormat(L"Error in command <%s>.", name.c_str()), BoxIcon::Warning);
        }
        return false;
    }
    if (planner->InvokeCourseWizard())
        RunCourseWizard(item);
    return true;
}
