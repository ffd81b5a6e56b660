// The Edit, Project and Device commands while the map view has the focus: they act on the
// items selected on the map, grouped into selections of the project that the document's
// edits and tools take. Commands are greyed while a drawing is held; edits also while a
// mouse action runs. A tool whose dialog the document lacks stays greyed.
#include <algorithm>

#include "core/CAppDoc.h"
#include "core/DocMenuCommands.h"
#include "core/DocMenuHelpers.h"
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

// IsSelectionCommandEnabled alone decides the state of these commands. An id added here also needs
// a case there, or it falls to the default and stays greyed, and a case in OnSelectionCommand to
// have an effect.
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

// Looked up before an entry is added, so that the selections built below hold one entry per
// container, with its indexes gathered in it.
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

// Walks the item list instead of the selection set, because a set of pointers is ordered by
// address. The commands that take the first item or pass on a list thus get a stable order.
std::list<CMapItem*> CRouteMapView::GetSelectedItems() const
{
    std::list<CMapItem*> selected;
    for (CMapItem* item : GetItems()) {
        if (item->IsSelected())
            selected.push_back(item);
    }
    return selected;
}

// Turns map items into positions within the project objects that contain them. Two objects at
// positions 2 and 5 of the same container become one entry with the indexes 2 and 5. With
// `routesAndTracks`, waypoints and other kinds are left out.
ItemSelectionList CRouteMapView::GroupSelection(const std::list<CMapItem*>& items, bool routesAndTracks) const
{
    ItemSelectionList list;
    ProjectData& project = m_doc.GetProject();
    for (CMapItem* item : items) {
        const MetaItem& object = item->GetMetaItem();
        if (routesAndTracks && !IsRouteOrTrack(object.GetKind()))
            continue;
        MetaItem container;
        int index = -1;
        // An object for which the project yields no container has no position to pass on and is
        // skipped.
        if (!object.GetContainer(project, container, index))
            continue;
        ItemSelection* entry = FindEntry(list, container);
        if (!entry) {
            list.push_back({container, IndexSet()});
            entry = &list.back();
        }
        entry->m_indexes.Insert(index);
    }
    return list;
}

// Here the object is its own container and the indexes cover its points, unlike GroupSelection,
// where the object is one index in its parent. Waypoints are taken only on request.
ItemSelectionList CRouteMapView::WholeItems(bool waypoints) const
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

// Builds a selection of points from a mixed selection: a waypoint counts as one index in its
// container, while any other object contributes its whole range of points. Two waypoints of one
// list and a track of 100 points give two entries: the list with two indexes, and the track with
// the range made from 0 and 100.
ItemSelectionList CRouteMapView::PointSelection() const
{
    ItemSelectionList list;
    ProjectData& project = m_doc.GetProject();
    for (CMapItem* item : GetSelectedItems()) {
        const MetaItem& object = item->GetMetaItem();
        if (object.GetKind() == MetaItem::kPoint) {
            MetaItem container;
            int index = -1;
            if (!object.GetContainer(project, container, index))
                continue;
            ItemSelection* entry = FindEntry(list, container);
            if (!entry) {
                list.push_back({container, IndexSet()});
                entry = &list.back();
            }
            entry->m_indexes.Insert(index);
            continue;
        }
        const IndexSet all(0, static_cast<int32_t>(object.GetCount()));
        // An earlier item may have made an entry for this container already. The range is then
        // merged into it, so that the container does not appear twice.
        if (ItemSelection* entry = FindEntry(list, object))
            entry->m_indexes.InsertRange(0, static_cast<int32_t>(object.GetCount()));
        else
            list.push_back({object, all});
    }
    return list;
}

// Leaves `item` untouched unless exactly one item is selected. Callers that ignore the result
// therefore keep the empty item they passed in.
bool CRouteMapView::GetSingleSelected(MetaItem& item) const
{
    if (GetSelection().size() != 1)
        return false;
    item = (*GetSelection().begin())->GetMetaItem();
    return true;
}

void CRouteMapView::OnPickItems(const std::list<CMapItem*>& items)
{
    // A link is opened for a single item only; picking several does nothing.
    if (items.size() == 1)
        OpenLinkInBrowser(m_doc, items.front()->GetMetaItem());
}

void CRouteMapView::OnActivateItems(const std::list<CMapItem*>& items)
{
    if (items.size() == 1)
        m_doc.EditProperties(items.front()->GetMetaItem());
}

void CRouteMapView::OnDeleteItems(const std::list<CMapItem*>& items, bool cut)
{
    // Waypoints are included here, since the filter for routes and tracks is off. The edit goes to
    // the document control, so an object set by SetDocCtrl sees it; an empty selection is not sent
    // on.
    const ItemSelectionList list = GroupSelection(items, false);
    if (!list.empty())
        m_ctrl->DeleteSelections(list, cut);
}

void CRouteMapView::OnCopyItems(const std::list<CMapItem*>& items)
{
    const ItemSelectionList list = GroupSelection(items, false);
    if (!list.empty())
        m_ctrl->CopySelections(list);
}

// The one place that decides whether a command fits the present state. The update handlers ask it
// to grey the menu and OnSelectionCommand asks it again before it runs anything, so the two cannot
// disagree.
bool CRouteMapView::IsSelectionCommandEnabled(unsigned id) const
{
    const bool drawing = m_bDrawing;
    // Stricter than `!drawing`: a mouse action that is still running blocks the command as well.
    // Cut, paste, select all and sending need this, while the tools only wait for a drawing to
    // end.
    const bool idle = !m_bDrawing && !m_bTracking;
    const std::set<CMapItem*>& selection = GetSelection();
    const bool any = !selection.empty();
    // True as soon as one selected item has the kind. A mixed selection therefore enables a
    // command, and the command has to leave out the items it cannot use.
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
    case kCmdPaste: {
        if (!idle)
            return false;
        std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
        // Without a window layer, as when the view runs headless, there is no clipboard and paste
        // is greyed.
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
        return idle && !GetItems().empty();
    case kCmdOpenLink:
        // Only the answer matters here, so no path is asked for. `one` is tested first, which
        // guarantees that begin() points to an item.
        return one && (*selection.begin())->GetPhotoPath(nullptr);
    case kCmdInvert:
    case kCmdStraighten:
    case kCmdSmoothElevation:
    case kCmdSimplify:
    case kCmdSplit:
        // Waypoints may be selected as well; the lists built for these commands keep only the
        // routes and tracks.
        return !drawing && routeOrTrack;
    case kCmdShowExclusively:
    case kCmdClearElevation:
    case kCmdCorrectTimeStamps:
        return !drawing && any;
    case kCmdObtainElevation:
        // Besides a selection this needs an elevation source, which the document is asked for.
        return !drawing && any && m_doc.HasSource(false);
    case kCmdRenamePoints:
    case kCmdCreateMilestones:
    case kCmdRouting:
        return !drawing && one && single.GetKind() != MetaItem::kPoint;
    case kCmdCourseWizard:
    case kCmdPlanTimes:
        return !drawing && one && IsRouteOrTrack(single.GetKind());
    case kCmdOsmXmlWizard:
        // Works on the whole project, so it needs no selection, only a project that is not empty.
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

void CRouteMapView::RegisterSelectionCommands()
{
    const auto run = [this](unsigned id) { OnSelectionCommand(id); };
    // Undo and redo go straight to the document and not through OnSelectionCommand, because they
    // do not depend on the selection.
    for (unsigned id : {kCmdUndo, kCmdRedo}) {
        // Only a drawing greys them here; otherwise the document decides.
        m_commands.OnUpdate(id, [this](CCmdUI& ui) {
            MenuCommandState state;
            m_doc.GetMenuCommandState(ui.GetID(), state);
            ui.Enable(!m_bDrawing && state.enabled);
        });
        m_commands.OnCommand(id, [this](unsigned command) { m_doc.OnMenuCommand(command); });
    }
    for (unsigned id : kViewCommands) {
        m_commands.OnCommand(id, run);
        m_commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(IsSelectionCommandEnabled(ui.GetID())); });
    }
    // A tool needs both answers: the view's, that the selection fits, and the document's, that the
    // tool is available.
    for (unsigned id : kToolCommands) {
        m_commands.OnCommand(id, run);
        m_commands.OnUpdate(id, [this](CCmdUI& ui) {
            ui.Enable(IsSelectionCommandEnabled(ui.GetID()) && m_doc.IsToolCommandEnabled(ui.GetID()));
        });
    }
}

void CRouteMapView::OnSelectionCommand(unsigned id)
{
    // Repeats the tests of the update handlers, so a command that arrives while it is greyed does
    // nothing.
    if (!IsSelectionCommandEnabled(id) || (IsToolCommand(id) && !m_doc.IsToolCommandEnabled(id)))
        return;
    MetaItem single;
    // The result is ignored on purpose: the cases below that use `single` are enabled only when
    // exactly one item is selected, and for the others it stays empty.
    GetSingleSelected(single);
    const std::list<CMapItem*> selected = GetSelectedItems();
    // The test for an empty list is needed because paste, select all and the OSM XML wizard can
    // run without a selection, and front() of an empty list is undefined.
    const MetaItem first = selected.empty() ? MetaItem() : selected.front()->GetMetaItem();
    switch (id) {
    case kCmdCut:
        DeleteSelected(0, true);
        break;
    case kCmdCopy:
        CopySelected();
        break;
    case kCmdDelete:
        DeleteSelected(0, false);
        break;
    case kCmdPaste: {
        MetaItem project;
        // The paste target is the project as a whole and not the selected item.
        project.SetProject(&m_doc.GetProject());
        m_ctrl->Paste(project, -1);
        break;
    }
    case kCmdProperties:
        ActivateSelected();
        break;
    case kCmdSelectAll: {
        bool changed = false;
        for (CMapItem* item : GetItems()) {
            if (!item->IsSelected()) {
                // The qualified call goes past this class's override, so the override's work is
                // not repeated for each item. The view is redrawn once after the loop, and only if
                // an item was added to the selection.
                CMapView::ToggleSelection(item);
                changed = true;
            }
        }
        if (changed)
            Invalidate();
        break;
    }
    case kCmdOpenLink:
        PickSelected();
        break;
    case kCmdInvert:
    case kCmdShowExclusively: {
        ItemSelectionList list;
        for (CMapItem* item : selected) {
            MetaItem object = item->GetMetaItem();
            // Inverting concerns the order of points, so waypoints and other kinds in a mixed
            // selection are passed over.
            if (id == kCmdInvert && !IsRouteOrTrack(object.GetKind()))
                continue;
            // A waypoint is shown through its list, which holds the visible flag.
            if (object.GetKind() == MetaItem::kPoint)
                object.SetWaypointList(&m_doc.GetProject().m_waypoints);
            // Since waypoints were replaced by their list above, several of them fall together
            // here: three waypoints and one track give two entries.
            if (!FindEntry(list, object))
                list.push_back({object, IndexSet(0)});
        }
        if (id == kCmdInvert)
            m_ctrl->InvertOrderMulti(list);
        else
            m_ctrl->ShowExclusively(list);
        break;
    }
    case kCmdStraighten:
        // Edits like this one go through the document control, so that an object standing between
        // sees them. The tools below call the document directly.
        m_ctrl->StraightenMulti(WholeItems(false));
        break;
    case kCmdClearElevation:
        // Takes selected waypoints as well as the points of whole routes and tracks, so a mixed
        // selection is handled in one call.
        m_ctrl->ClearElevationMulti(PointSelection());
        break;
    case kCmdObtainElevation:
        m_ctrl->ObtainElevationMulti(PointSelection());
        break;
    case kCmdSmoothElevation: {
        // This tool takes the objects themselves, so only the containers are kept and the point
        // ranges are dropped.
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
        // The tool gets the routes and tracks as indexes in their containers and not as point
        // ranges, with waypoints left out.
        m_doc.SimplifyItems(GroupSelection(selected, true));
        break;
    case kCmdSplit:
        m_doc.SplitItem(GroupSelection(selected, true));
        break;
    case kCmdCourseWizard:
        m_doc.RunCourseWizard(first);
        // The command is enabled for a single route or track only, so the first selected item is
        // that one.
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

// Sends the selected objects of one kind as positions in the project's list of that kind. Items of
// other kinds in the selection are ignored.
void CRouteMapView::SendSelected(int kind)
{
    if (m_bDrawing || m_bTracking)
        return;
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    // The layer is null when the view has no window. There must be no return between here and the
    // end of the method, or the wait cursor would not be ended.
    if (layer)
        layer->BeginWaitCursor();
    ProjectData& project = m_doc.GetProject();
    IndexSet indices;
    for (CMapItem* item : GetSelectedItems()) {
        const MetaItem& object = item->GetMetaItem();
        if (object.GetKind() != kind)
            continue;
        const void* wanted = object.GetObject();
        // Finds the object's position by comparing addresses, as the device call takes a list with
        // indexes. If the first and the fourth route are selected, the indexes are 0 and 3. The
        // lambda is generic because the three lists may differ in type and need only share
        // GetCount and GetAt.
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
    // If no selected object was found in the list, the device is not called. Otherwise the list
    // set here must be the one searched above, since the indexes have a meaning only in it.
    if (!indices.IsEmpty()) {
        MetaItem list;
        if (kind == MetaItem::kPoint)
            list.SetWaypointList(&project.m_waypoints);
        else if (kind == MetaItem::kRoute)
            list.SetRouteList(&project.m_routes);
        else
            list.SetTrackList(&project.m_tracks);
        m_ctrl->SendToDevice(list, indices, false);
    }
    if (layer)
        layer->EndWaitCursor();
}
