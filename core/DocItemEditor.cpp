#include "core/DocItemEditor.h"

#include <memory>
#include <string>
#include <utility>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "core/detail/ModalDialog.h"
#include "core/services/DocDialogs.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"

namespace {

using core::detail::RunModal;

// An editor as each tool opens it: its caption string and, for the point editor, the
// fields it offers.
struct Editor {
    unsigned caption;
    unsigned fields = 0;
};
constexpr Editor kEditPoint{132, 2175};
constexpr Editor kNewWaypoint{146, 2175};
constexpr Editor kNewRoute{147};
constexpr Editor kNewTrack{148};
constexpr Editor kNewRoutepoint{149, 2143};
constexpr Editor kNewTrackpoint{150, 4045};
constexpr Editor kEditRoute{151};
constexpr Editor kEditTrack{152};
constexpr Editor kEditProject{154};
// The fields the point editor reports as changed.
constexpr unsigned kChangedFields = 0xFFF;

// The point editor's options under the settings.
WptEditOptions PointOptions(const Settings& settings, const Editor& editor)
{
    return {settings.m_UnitsLatFormat, settings.m_UnitsLonFormat, settings.m_SystemOfMeasurement,
            editor.fields};
}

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

// Edits `item` in its editor, in a list of its own that `setList` names; on OK (with a
// change, when `needChange`) hands that list to `submit`.
template <class T, class Submit>
bool EditInList(const DocDialogs::Maker<IDlgItemEdit<T>>& maker, unsigned captionId, std::unique_ptr<T> item,
                void (MetaItem::*setList)(SmartArray<T>*), bool needChange, Submit submit)
{
    SmartArray<T> list;
    T& edited = *list.Add(std::move(item));
    bool changed = false;
    if (!RunModal(maker, captionId, edited, changed) || (needChange && !changed))
        return false;
    MetaItem source;
    (source.*setList)(&list);
    return submit(source);
}

} // namespace

DocItemEditor::DocItemEditor(CAppDoc& doc, const DocumentServices& services)
    : m_doc(doc), m_services(services)
{
}

bool DocItemEditor::EditProperties(const MetaItem& item)
{
    const DocDialogs& dialogs = m_services.dialogs;
    bool changed = false;
    MetaItem container;
    int index = -1;
    auto replace = [&](const MetaItem& source) { return m_doc.SetItem(container, index, source, 0); };
    switch (item.GetKind()) {
    case MetaItem::kProject: {
        ProjectData& project = *item.GetProject();
        auto copy = std::make_unique<ProjectData>();
        copy->CopyProperties(project);
        if (!RunModal(dialogs.projectEdit, kEditProject.caption, *copy, changed) || !changed)
            return false;
        return m_doc.SetProjectProperties(project, copy.release());
    }
    case MetaItem::kRoute:
        return item.GetContainer(m_doc.GetProject(), container, index) &&
               EditInList(dialogs.routeEdit, kEditRoute.caption, std::make_unique<Route>(*item.GetRoute()),
                          &MetaItem::SetRouteList, true, replace);
    case MetaItem::kTrack:
        return item.GetContainer(m_doc.GetProject(), container, index) &&
               EditInList(dialogs.trackEdit, kEditTrack.caption, std::make_unique<Track>(*item.GetTrack()),
                          &MetaItem::SetTrackList, true, replace);
    case MetaItem::kPoint: {
        if (!FindPoint(m_doc.GetProject(), item.GetPoint(), container, index))
            return false;
        // The copy travels in a list of its container's kind, as the change takes it.
        MetaItemCopy edited;
        edited.CreateEmpty(container);
        Waypoint& copy =
            *edited.GetItem().GetPointList()->m_points.Add(std::make_unique<Waypoint>(*item.GetPoint()));
        unsigned changedMask = 0;
        if (!RunModal(dialogs.wptEdit, kEditPoint.caption, copy,
                      PointOptions(m_doc.GetSettings(), kEditPoint), changedMask) ||
            (changedMask & kChangedFields) == 0)
            return false;
        return m_doc.SetItem(container, index, edited.GetItem(), 0);
    }
    default:
        return false; // the lists and segments have no properties of their own
    }
}

bool DocItemEditor::InsertItem(const MetaItem& container, int position)
{
    const DocDialogs& dialogs = m_services.dialogs;
    // A new point named `name` in `list`, edited.
    auto insertPoint = [&](const Editor& editor, std::wstring name, Wpts& list) {
        Waypoint& point = *list.m_points.Add(std::make_unique<Waypoint>());
        point.SetName(std::move(name));
        unsigned changedMask = 0;
        return RunModal(dialogs.wptEdit, editor.caption, point, PointOptions(m_doc.GetSettings(), editor),
                        changedMask);
    };
    auto insert = [&](const MetaItem& source) { return m_doc.InsertItems(container, source, position); };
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
            m_doc.MakeWaypointName(name);
            edited = insertPoint(kNewWaypoint, name, list);
        } else if (container.GetKind() == MetaItem::kRoute) {
            m_doc.MakePointName(*container.GetRoute(), name);
            edited = insertPoint(kNewRoutepoint, name, list);
        } else {
            edited = insertPoint(kNewTrackpoint, name, list);
        }
        return edited && insert(points.GetItem());
    }
    case MetaItem::kRouteList: {
        auto route = std::make_unique<Route>();
        m_doc.MakeRouteName(route->m_name);
        return EditInList(dialogs.routeEdit, kNewRoute.caption, std::move(route), &MetaItem::SetRouteList,
                          false, insert);
    }
    case MetaItem::kTrackList: {
        auto track = std::make_unique<Track>();
        track->m_segments.Add(std::make_unique<TrkSeg>());
        m_doc.MakeTrackName(track->m_name);
        return EditInList(dialogs.trackEdit, kNewTrack.caption, std::move(track), &MetaItem::SetTrackList,
                          false, insert);
    }
    case MetaItem::kTrack: {
        Track& track = *container.GetTrack();
        if (m_doc.GetConcatTrkSeg() && !track.m_segments.IsEmpty()) {
            // The segments show as one line: the point goes to the end of the last one.
            MetaItem last;
            last.SetTrackSegment(track.m_segments.GetAt(track.m_segments.GetCount() - 1), &track);
            return InsertItem(last, -1);
        }
        Track segments;
        TrkSeg& segment = *segments.m_segments.Add(std::make_unique<TrkSeg>());
        if (m_doc.GetConcatTrkSeg()) {
            if (!insertPoint(kNewTrackpoint, L"", segment))
                return false;
            position = -1;
        }
        MetaItem source;
        source.SetTrack(&segments);
        return insert(source);
    }
    default:
        return false;
    }
}
