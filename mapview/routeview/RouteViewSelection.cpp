/*
 * Runs the edit, tool and send-to-device commands on what is selected on the route map, and
 * decides when they are enabled. Selected map items are turned into index selections of project
 * containers, which then go to the view's document controller or to the document's tools.
 * RegisterCommands wires both sides: except for undo and redo, the update handlers and
 * OnSelectionCommand ask the same IsSelectionCommandEnabled, so what is greyed does not run
 * either. Nothing is cached here; the view's items and selection are read afresh.
 */
#include "mapview/routeview/RouteViewSelection.h"

#include <algorithm>

#include "core/CAppDoc.h"
#include "core/DocMenuCommands.h"
#include "core/DocMenuHelpers.h"
#include "core/WaitCursor.h"
#include "core/services/AppConstants.h"
#include "mapview/items/CMapItem.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/ProjectData.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/WindowLayer.h"
#include "resources/CommandIds.h"

namespace {

// The commands of the document's tools, which the document greys while their dialog is
// missing.
constexpr unsigned kToolCommands[] = {
    kCmdProperties, kCmdSmoothElevation, kCmdCorrectTimeStamps, kCmdRenamePoints, kCmdCreateMilestones,
    kCmdSimplify,   kCmdSplit,           kCmdCourseWizard,      kCmdOsmXmlWizard, kCmdPlanTimes,
};

// The commands judged by the view alone. The two tables must not share an id, or RegisterCommands
// would hook it twice. A new command also needs a case in IsSelectionCommandEnabled, whose default
// is greyed, and one in OnSelectionCommand.
constexpr unsigned kViewCommands[] = {
    kCmdCut,
    kCmdCopy,
    kCmdDelete,
    kCmdPaste,
    kCmdSelectAll,
    kCmdOpenLink,
    kCmdRouting,
    kCmdInvert,
    kCmdStraighten,
    kCmdShowExclusively,
    kCmdClearElevation,
    kCmdObtainElevation,
    kCmdSendWaypoint,
    kCmdSendRoute,
    kCmdSendTrack,
};

bool IsRouteOrTrack(int kind)
{
    return kind == MetaItem::kRoute || kind == MetaItem::kTrack;
}

// The pointer goes into the list itself, so callers use it at once, before they add anything more.
// Null means the container has no entry yet.
ItemSelection* FindEntry(ItemSelectionList& list, const MetaItem& container)
{
    for (ItemSelection& entry : list) {
        if (entry.m_container == container)
            return &entry;
    }
    return nullptr;
}

bool IsToolCommand(unsigned id)
{
    return std::find(std::begin(kToolCommands), std::end(kToolCommands), id) != std::end(kToolCommands);
}

} // namespace

RouteViewSelection::RouteViewSelection(CRouteMapView& view, CAppDoc& doc) : m_view(view), m_doc(doc) {}

// Walks the item list instead of copying the view's selection set: that set is ordered by address,
// which can differ from run to run, while the item list gives a steady order.
std::list<CMapItem*> RouteViewSelection::GetSelectedItems() const
{
    std::list<CMapItem*> selected;
    for (CMapItem* item : m_view.GetItems()) {
        if (item->IsSelected())
            selected.push_back(item);
    }
    return selected;
}

// An object without a container is left out silently, so a grouped list can be shorter than the
// selection, even empty. Waypoints 2 and 5 give one entry for their list with the indexes {2, 5}:
// the first creates the entry, the second finds it.
void RouteViewSelection::AddToContainer(ItemSelectionList& list, const MetaItem& object) const
{
    MetaItem container;
    int index = -1;
    if (!object.GetContainer(m_doc.GetProject(), container, index))
        return;
    ItemSelection* entry = FindEntry(list, container);
    if (!entry) {
        list.push_back({container, IndexSet()});
        entry = &list.back();
    }
    entry->m_indexes.Insert(index);
}

// Entries name the parents, not the selected objects: routes at 0 and 3 of the same list come out
// as one entry for that list.
ItemSelectionList RouteViewSelection::GroupSelection(const std::list<CMapItem*>& items,
                                                     bool routesAndTracks) const
{
    ItemSelectionList list;
    for (CMapItem* item : items) {
        const MetaItem& object = item->GetMetaItem();
        if (!routesAndTracks || IsRouteOrTrack(object.GetKind()))
            AddToContainer(list, object);
    }
    return list;
}

// Unlike in GroupSelection, the entry's container is the route or track itself and the indexes run
// over its elements. Items whose objects compare equal give one entry.
ItemSelectionList RouteViewSelection::WholeItems(bool waypoints) const
{
    ItemSelectionList list;
    for (CMapItem* item : GetSelectedItems()) {
        const MetaItem& object = item->GetMetaItem();
        if (!IsRouteOrTrack(object.GetKind()) && !(waypoints && object.GetKind() == MetaItem::kPoint))
            continue;
        if (!FindEntry(list, object))
            list.push_back({object, IndexSet(0, static_cast<int32_t>(object.GetCount()))});
    }
    return list;
}

// Mixes both forms so that a point edit can treat all items alike: a waypoint is one index in its
// list, while a track of 120 points becomes an entry for the track with 120 indexes from 0.
ItemSelectionList RouteViewSelection::PointSelection() const
{
    ItemSelectionList list;
    for (CMapItem* item : GetSelectedItems()) {
        const MetaItem& object = item->GetMetaItem();
        if (object.GetKind() == MetaItem::kPoint) {
            AddToContainer(list, object);
            continue;
        }
        const IndexSet all(0, static_cast<int32_t>(object.GetCount()));
        if (ItemSelection* entry = FindEntry(list, object))
            entry->m_indexes.InsertRange(0, static_cast<int32_t>(object.GetCount()));
        else
            list.push_back({object, all});
    }
    return list;
}

// `item` is left untouched on false, so callers pass an empty MetaItem and use it only where
// exactly one item is known to be selected.
bool RouteViewSelection::GetSingleSelected(MetaItem& item) const
{
    if (m_view.GetSelection().size() != 1)
        return false;
    item = (*m_view.GetSelection().begin())->GetMetaItem();
    return true;
}

void RouteViewSelection::OnPickItems(const std::list<CMapItem*>& items)
{
    if (items.size() == 1)
        OpenLinkInBrowser(m_doc, items.front()->GetMetaItem());
}

void RouteViewSelection::OnActivateItems(const std::list<CMapItem*>& items)
{
    if (items.size() == 1)
        m_doc.EditProperties(items.front()->GetMetaItem());
}

// The list is empty when no item has a container; the test then keeps an empty edit from reaching
// the document controller.
void RouteViewSelection::OnDeleteItems(const std::list<CMapItem*>& items, bool cut)
{
    const ItemSelectionList list = GroupSelection(items, false);
    if (!list.empty())
        m_view.GetDocCtrl().DeleteSelections(list, cut);
}

void RouteViewSelection::OnCopyItems(const std::list<CMapItem*>& items)
{
    const ItemSelectionList list = GroupSelection(items, false);
    if (!list.empty())
        m_view.GetDocCtrl().CopySelections(list);
}

// There are two grades: `idle` needs neither a drawing nor a mouse action, while `!drawing` puts
// up with a mouse action. An id without a case is refused.
bool RouteViewSelection::IsSelectionCommandEnabled(unsigned id) const
{
    const bool drawing = m_view.IsDrawing();
    const bool idle = !m_view.IsDrawing() && !m_view.IsTracking();
    const std::set<CMapItem*>& selection = m_view.GetSelection();
    const bool any = !selection.empty();
    // One passing item is enough, so a mixed selection counts: three waypoints and a track enable
    // Simplify, and GroupSelection with `routesAndTracks` later drops the waypoints.
    const auto has = [&](auto test) {
        return std::any_of(selection.begin(), selection.end(),
                           [&](CMapItem* item) { return test(item->GetMetaItem().GetKind()); });
    };
    const bool routeOrTrack = has(IsRouteOrTrack);
    MetaItem single;
    const bool one = GetSingleSelected(single);
    switch (id) {
    case kCmdCut:
    case kCmdCopy:
    case kCmdDelete:
        return idle && any;
    // One available format is enough. Without a window layer or clipboard there is nothing to ask,
    // and the command stays greyed. The layer is held meanwhile because the clipboard pointer
    // comes from it.
    case kCmdPaste: {
        if (!idle)
            return false;
        std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
        IClipboard* clipboard = layer ? layer->GetClipboard() : nullptr;
        if (!clipboard)
            return false;
        // Segments have no place of their own in the project: they are not offered.
        for (size_t i = 0; i < 4; ++i) {
            if (clipboard->IsFormatAvailable(RegisterClipboardFormat(kClipboardFormatNames[i])))
                return true;
        }
        return false;
    }
    case kCmdProperties:
        return idle && one;
    case kCmdSelectAll:
        return idle && !m_view.GetItems().empty();
    case kCmdOpenLink:
        return one && (*selection.begin())->GetPhotoPath(nullptr);
    case kCmdInvert:
    case kCmdStraighten:
    case kCmdSmoothElevation:
    case kCmdSimplify:
    case kCmdSplit:
        return !drawing && routeOrTrack;
    case kCmdShowExclusively:
    case kCmdClearElevation:
    case kCmdCorrectTimeStamps:
        return !drawing && any;
    case kCmdObtainElevation:
        return !drawing && any && m_doc.HasSource(false);
    // These run on `single`, so exactly one item must be selected. Anything but a waypoint will
    // do, whereas the next two insist on a route or track.
    case kCmdRenamePoints:
    case kCmdCreateMilestones:
    case kCmdRouting:
        return !drawing && one && single.GetKind() != MetaItem::kPoint;
    case kCmdCourseWizard:
    case kCmdPlanTimes:
        return !drawing && one && IsRouteOrTrack(single.GetKind());
    case kCmdOsmXmlWizard:
        return !drawing && !m_doc.GetProject().IsEmpty();
    case kCmdSendWaypoint:
        return idle && has([](int kind) { return kind == MetaItem::kPoint; });
    case kCmdSendRoute:
        return idle && has([](int kind) { return kind == MetaItem::kRoute; });
    case kCmdSendTrack:
        return idle && has([](int kind) { return kind == MetaItem::kTrack; });
    default:
        return false;
    }
}

// The handlers capture `this`, so this object must live as long as `commands` can still call them.
void RouteViewSelection::RegisterCommands(CommandTarget& commands)
{
    const auto run = [this](unsigned id) { OnSelectionCommand(id); };
    for (unsigned id : {kCmdUndo, kCmdRedo}) {
        // Only a drawing greys them here; otherwise the document decides.
        commands.OnUpdate(id, [this](CCmdUI& ui) {
            MenuCommandState state;
            m_doc.GetMenuCommandState(ui.GetID(), state);
            ui.Enable(!m_view.IsDrawing() && state.enabled);
        });
        commands.OnCommand(id, [this](unsigned command) { m_doc.OnMenuCommand(command); });
    }
    for (unsigned id : kViewCommands) {
        commands.OnCommand(id, run);
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(IsSelectionCommandEnabled(ui.GetID())); });
    }
    for (unsigned id : kToolCommands) {
        commands.OnCommand(id, run);
        commands.OnUpdate(id, [this](CCmdUI& ui) {
            ui.Enable(IsSelectionCommandEnabled(ui.GetID()) && m_doc.IsToolCommandEnabled(ui.GetID()));
        });
    }
}

// Repeats the test of the update handlers, so a command that arrives while its entry would be
// greyed does nothing. The cases rely on it: `single` and `first` are used without a further check
// because their commands need exactly one selected item.
void RouteViewSelection::OnSelectionCommand(unsigned id)
{
    if (!IsSelectionCommandEnabled(id) || (IsToolCommand(id) && !m_doc.IsToolCommandEnabled(id)))
        return;
    MetaItem single;
    GetSingleSelected(single);
    const std::list<CMapItem*> selected = GetSelectedItems();
    // The empty MetaItem covers an empty selection, where front() would be undefined; Paste and
    // Select All can get here that way.
    const MetaItem first = selected.empty() ? MetaItem() : selected.front()->GetMetaItem();
    switch (id) {
    case kCmdCut:
        m_view.DeleteSelected(0, true);
        break;
    case kCmdCopy:
        m_view.CopySelected();
        break;
    case kCmdDelete:
        m_view.DeleteSelected(0, false);
        break;
    case kCmdPaste: {
        MetaItem project;
        project.SetProject(&m_doc.GetProject());
        m_view.GetDocCtrl().Paste(project, -1);
        break;
    }
    case kCmdProperties:
        m_view.ActivateSelected();
        break;
    // Only unselected items are toggled, since toggling a selected one would clear it. The
    // qualified name calls the base class's version even if CRouteMapView has its own, and one
    // Invalidate at the end serves all the items.
    case kCmdSelectAll: {
        bool changed = false;
        for (CMapItem* item : m_view.GetItems()) {
            if (!item->IsSelected()) {
                m_view.CMapView::ToggleSelection(item);
                changed = true;
            }
        }
        if (changed)
            m_view.Invalidate();
        break;
    }
    case kCmdOpenLink:
        m_view.PickSelected();
        break;
    case kCmdInvert:
    case kCmdShowExclusively: {
        ItemSelectionList list;
        for (CMapItem* item : selected) {
            MetaItem object = item->GetMetaItem();
            if (id == kCmdInvert && !IsRouteOrTrack(object.GetKind()))
                continue;
            // A waypoint is shown through its list, which holds the visible flag.
            if (object.GetKind() == MetaItem::kPoint)
                object.SetWaypointList(&m_doc.GetProject().m_waypoints);
            // After the swap above, all selected waypoints stand for the same list, so five of
            // them yield one entry.
            if (!FindEntry(list, object))
                list.push_back({object, IndexSet(0)});
        }
        if (id == kCmdInvert)
            m_view.GetDocCtrl().InvertOrderMulti(list);
        else
            m_view.GetDocCtrl().ShowExclusively(list);
        break;
    }
    case kCmdStraighten:
        m_view.GetDocCtrl().StraightenMulti(WholeItems(false));
        break;
    case kCmdClearElevation:
        m_view.GetDocCtrl().ClearElevationMulti(PointSelection());
        break;
    case kCmdObtainElevation:
        m_view.GetDocCtrl().ObtainElevationMulti(PointSelection());
        break;
    // The tool takes the items alone, so the index ranges from WholeItems are dropped.
    case kCmdSmoothElevation: {
        std::vector<MetaItem> items;
        for (const ItemSelection& entry : WholeItems(false))
            items.push_back(entry.m_container);
        m_doc.SmoothElevation(items);
        break;
    }
    case kCmdCorrectTimeStamps:
        m_doc.CorrectTimeStamps(PointSelection());
        break;
    case kCmdRenamePoints:
        m_doc.RenamePoints(single);
        break;
    case kCmdCreateMilestones:
        m_doc.CreateMilestones(single);
        break;
    case kCmdRouting:
        m_doc.RouteItem(single);
        break;
    case kCmdSimplify:
        m_doc.SimplifyItems(GroupSelection(selected, true));
        break;
    case kCmdSplit:
        m_doc.SplitItem(GroupSelection(selected, true));
        break;
    case kCmdCourseWizard:
        m_doc.RunCourseWizard(first);
        break;
    case kCmdPlanTimes:
        m_doc.PlanTimes(first);
        break;
    case kCmdOsmXmlWizard: {
        MetaItem project;
        project.SetProject(&m_doc.GetProject());
        m_doc.OsmXmlWizard(project);
        break;
    }
    case kCmdSendWaypoint:
        SendSelected(MetaItem::kPoint);
        break;
    case kCmdSendRoute:
        SendSelected(MetaItem::kRoute);
        break;
    case kCmdSendTrack:
        SendSelected(MetaItem::kTrack);
        break;
    default:
        break;
    }
}

// Looks up the position of each selected object of this kind in its project list, then sends that
// list with the indexes found. One call sends one kind only, other selected items are skipped, and
// without a match nothing is sent.
void RouteViewSelection::SendSelected(int kind)
{
    if (m_view.IsDrawing() || m_view.IsTracking())
        return;
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    // Declared after `layer`, so it is destroyed first, while the layer is still held.
    const WaitCursor wait(layer.get());
    ProjectData& project = m_doc.GetProject();
    IndexSet indices;
    for (CMapItem* item : GetSelectedItems()) {
        const MetaItem& object = item->GetMetaItem();
        if (object.GetKind() != kind)
            continue;
        const void* wanted = object.GetObject();
        // A generic lambda, because the three lists may differ in type. Objects are matched by
        // address, not by content, so two routes that look alike stay apart: if the selected one
        // is at 3, only 3 is inserted.
        const auto find = [&](const auto& list) {
            for (unsigned i = 0; i < list.GetCount(); ++i) {
                if (static_cast<const void*>(list.GetAt(i)) == wanted)
                    indices.Insert(static_cast<int32_t>(i));
            }
        };
        if (kind == MetaItem::kPoint)
            find(project.m_waypoints.m_points);
        else if (kind == MetaItem::kRoute)
            find(project.m_routes);
        else
            find(project.m_tracks);
    }
    if (!indices.IsEmpty()) {
        MetaItem list;
        if (kind == MetaItem::kPoint)
            list.SetWaypointList(&project.m_waypoints);
        else if (kind == MetaItem::kRoute)
            list.SetRouteList(&project.m_routes);
        else
            list.SetTrackList(&project.m_tracks);
        m_view.GetDocCtrl().SendToDevice(list, indices, false);
    }
}
