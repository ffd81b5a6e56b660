/*
 * Decides which commands fit the selected tree row and carries them out through the document.
 * IsEnabled asks first whether the tree is enabled, then whether the row meets the command's rule,
 * and last, for commands that open a dialog, whether the document offers it. Run repeats that
 * test, takes a snapshot of the selection and hands it to the document, its controller or a helper
 * further down. The helpers lean on the rules already being met, so loosening a rule means
 * checking its helper too. The selection is read from the tree afresh on each call.
 */
#include "views/tree/ProjectTreeCommands.h"

#include "core/services/IDocCtrl.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"
#include "views/detail/CommandKit.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeRow.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace {

// The commands this list answers besides the shared ones.
constexpr unsigned kOwnIds[] = {
    kCmdConvertToRoute, kCmdConvertToTrack,  kCmdCopyToRoute,     kCmdCopyToTrack,      kCmdMoveUp,
    kCmdMoveDown,       kCmdMergeAll,        kCmdMergePrevious,   kCmdRouting,          kCmdInvert,
    kCmdStraighten,     kCmdShowExclusively, kCmdSmoothElevation, kCmdCreateMilestones, kCmdSimplify,
    kCmdSplit,          kCmdCourseWizard,    kCmdOsmXmlWizard,    kCmdPlanTimes,        kCmdMergeSegments,
};

// The commands whose dialog the document may lack.
bool IsTool(unsigned id)
{
    switch (id) {
    case kCmdInsert:
    case kCmdProperties:
    case kCmdSmoothElevation:
    case kCmdCorrectTimeStamps:
    case kCmdRenamePoints:
    case kCmdCreateMilestones:
    case kCmdSimplify:
    case kCmdSplit:
    case kCmdCourseWizard:
    case kCmdOsmXmlWizard:
    case kCmdPlanTimes:
        return true;
    default:
        return false;
    }
}

// The range is half-open: an item with 3 children gives indices 0, 1 and 2. What a child is
// depends on the item: a waypoint in the waypoint list, a segment in a track.
IndexSet AllChildren(const MetaItem& item)
{
    return IndexSet(0, static_cast<int32_t>(item.GetCount()));
}

bool IsOneOf(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (kind == k)
            return true;
    return false;
}

} // namespace

// Register offers exactly these ids, so a new command needs an entry in kOwnIds (unless it is a
// shared one) besides its cases in IsRuleMet and Run. The array is static, which keeps the
// returned span valid after the call.
std::span<const unsigned> ProjectTreeCommands::Ids()
{
    static constexpr auto kIds = WithShared(kOwnIds);
    return kIds;
}

// Index 0 is the first child and -1 means no place under a parent; both fail the test, so index -
// 1 is a valid position whenever this holds.
bool ProjectTreeCommands::Row::HasPreviousSibling() const
{
    return row && index > 0;
}

bool ProjectTreeCommands::Row::HasNextSibling() const
{
    // The test for a negative index has to come before the cast: -1 as size_t plus 1 wraps round
    // to 0, which would pass as smaller than the size. With 3 children, index 1 gives 2 < 3 and
    // passes, index 2 gives 3 < 3 and fails.
    return row && row->parent && index >= 0 && static_cast<size_t>(index) + 1 < row->parent->children.size();
}

// Collects what the rules and helpers need about the selection in one value. With no selection the
// row pointer stays null and the other fields keep their defaults; the project row, having no
// parent, leaves parent and index at theirs.
ProjectTreeCommands::Row ProjectTreeCommands::Selected() const
{
    Row r;
    r.row = m_tree.GetSelectedRow();
    if (!r.row)
        return r;
    r.item = r.row->item;
    r.kind = r.item.GetKind();
    if (r.row->parent) {
        r.parent = r.row->parent->item;
        r.index = ProjectTree::ChildIndex(r.row->parent, r.row);
    }
    return r;
}

// A row accepts its own kind, as a neighbour, or the kind it contains, as a child. A track
// therefore accepts both tracks and segments, while a segment accepts segments only. Paste relies
// on this pairing when it picks the place.
bool ProjectTreeCommands::IsPasteEnabled(const Row& row) const
{
    using M = MetaItem;
    if (!row.row)
        return false;
    return (IsOneOf(row.kind, {M::kRoute, M::kRouteList}) && IsClipboardFormatAvailable(L"GPX Routes")) ||
           (IsOneOf(row.kind, {M::kTrack, M::kTrackList}) && IsClipboardFormatAvailable(L"GPX Tracks")) ||
           (IsOneOf(row.kind, {M::kTrackSegment, M::kTrack}) &&
            IsClipboardFormatAvailable(L"GPX Track Segments"));
}

bool ProjectTreeCommands::IsEnabled(unsigned id) const
{
    if (!m_tree.IsEnabled())
        return false;
    const Row row = Selected();
    if (!IsRuleMet(id, row))
        return false;
    // The document is asked last, and only for tools, so a row of the wrong kind is turned down
    // without it.
    return !IsTool(id) || m_tree.GetDocument().IsToolCommandEnabled(id);
}

// Judges the row alone; whether the tree is enabled and the dialog exists is left to IsEnabled. It
// is also called with nothing selected, so count and point tests go through the guarded values
// below or follow a test of the kind.
bool ProjectTreeCommands::IsRuleMet(unsigned id, const Row& row) const
{
    using M = MetaItem;
    ITreeDocument& doc = m_tree.GetDocument();
    const int kind = row.kind;
    const bool routeTrackSegment = IsOneOf(kind, {M::kRoute, M::kTrack, M::kTrackSegment});
    const bool routeOrTrack = IsOneOf(kind, {M::kRoute, M::kTrack});
    const unsigned count = row.row ? row.item.GetCount() : 0;
    const bool hasPoints = row.row && row.item.CountPoints() != 0;
    switch (id) {
    case kCmdCut:
    case kCmdCopy:
    case kCmdDelete:
    case kCmdInvert:
    case kCmdSmoothElevation:
        return routeTrackSegment;
    case kCmdPaste:
        return IsPasteEnabled(row);
    case kCmdInsert:
        return IsOneOf(
            kind, {M::kWaypointList, M::kRoute, M::kTrack, M::kTrackSegment, M::kRouteList, M::kTrackList});
    case kCmdCopyCsv:
        // The text covers the whole tree, so no selection is needed.
        return true;
    case kCmdProperties:
        return IsOneOf(kind, {M::kProject, M::kRoute, M::kTrack});
    case kCmdConvertToRoute:
    case kCmdCopyToRoute:
        return kind == M::kWaypointList || (kind == M::kTrackList && count >= 1) || kind == M::kTrack;
    case kCmdConvertToTrack:
    case kCmdCopyToTrack:
        return kind == M::kWaypointList || (kind == M::kRouteList && count >= 1) || kind == M::kRoute;
    case kCmdMoveUp:
    case kCmdMergePrevious:
        return routeOrTrack && row.HasPreviousSibling();
    case kCmdMoveDown:
        return routeOrTrack && row.HasNextSibling();
    // A track's segments can be merged by this command only while m_ConcatTrkSeg is off;
    // kCmdMergeSegments below does it whatever that setting is. Both end in the same MergeAll
    // helper.
    case kCmdMergeAll:
        return (kind == M::kRouteList && count > 1) || (kind == M::kTrackList && count > 1) ||
               (kind == M::kTrack && count > 1 && !doc.GetSettings().m_ConcatTrkSeg);
    case kCmdMergeSegments:
        return kind == M::kTrack && count > 1;
    case kCmdRouting:
        // The document routes routes and tracks only: the waypoint list would do nothing.
        return routeOrTrack && row.item.CountPoints() > 1;
    case kCmdStraighten:
    case kCmdCreateMilestones:
    case kCmdSimplify:
    case kCmdSplit:
        return routeOrTrack;
    case kCmdShowExclusively:
        return row.row != nullptr;
    case kCmdClearElevation:
        return (kind == M::kWaypointList && count >= 1) || routeTrackSegment;
    case kCmdObtainElevation:
        return ((kind == M::kWaypointList && count >= 1) || routeTrackSegment) && doc.HasElevationSource();
    case kCmdCorrectTimeStamps:
        return (kind == M::kWaypointList || routeTrackSegment) && hasPoints;
    case kCmdRenamePoints:
        return hasPoints;
    case kCmdCourseWizard:
    case kCmdPlanTimes:
        return routeTrackSegment && hasPoints;
    case kCmdOsmXmlWizard:
        // Depends on the project having content, not on the selected row.
        return !doc.GetCtrl().GetProject().IsEmpty();
    case kCmdSendRoute:
        return kind == M::kRoute;
    case kCmdSendTrack:
        return kind == M::kTrack;
    case kCmdArrangeFields:
        return CanArrangeFields();
    default:
        return false;
    }
}

// True means the command was enabled and dispatched, not that something changed: a cancelled
// dialog or an edit the controller refused still gives true.
bool ProjectTreeCommands::Run(unsigned id)
{
    // Tested again here because the cases below use parent, index and item without checks of their
    // own.
    if (!IsEnabled(id))
        return false;
    ITreeDocument& doc = m_tree.GetDocument();
    IDocCtrl& ctrl = doc.GetCtrl();
    const Row row = Selected();
    // For the project row or no selection this index names no child. The cases that use it are
    // limited by their rules to routes, tracks and segments, which sit under a parent.
    const IndexSet one(row.index);
    switch (id) {
    case kCmdCut:
    case kCmdDelete:
        ctrl.DeleteItems(row.parent, one, id == kCmdCut);
        break;
    case kCmdCopy:
        ctrl.CopyItems(row.parent, one);
        break;
    case kCmdPaste:
        Paste(row);
        break;
    case kCmdInsert:
        doc.InsertItem(row.item, -1);
        break;
    case kCmdCopyCsv:
        CopyCsv();
        break;
    case kCmdProperties:
        doc.EditProperties(row.item);
        break;
    case kCmdConvertToRoute:
    case kCmdConvertToTrack:
    case kCmdCopyToRoute:
    case kCmdCopyToTrack:
        Convert(id, row);
        break;
    case kCmdMoveUp:
    case kCmdMoveDown:
        MoveItem(row, id == kCmdMoveUp);
        break;
    case kCmdMergeAll:
    case kCmdMergeSegments:
        MergeAll(row);
        break;
    case kCmdMergePrevious:
        MergePrevious(row);
        break;
    case kCmdRouting:
        doc.RouteItem(row.item);
        break;
    case kCmdInvert:
        // Selects the item again only when the order was really changed.
        if (ctrl.InvertOrder(row.item))
            ctrl.SelectItem(row.item, nullptr);
        break;
    case kCmdStraighten:
        ctrl.Straighten(row.item);
        break;
    case kCmdShowExclusively:
        ctrl.ShowExclusively({ItemSelection{row.item, IndexSet(0)}});
        break;
    case kCmdClearElevation:
        ctrl.ClearElevation(row.item, AllChildren(row.item));
        break;
    case kCmdObtainElevation:
        ctrl.ObtainElevation(row.item, AllChildren(row.item));
        break;
    case kCmdSmoothElevation:
        doc.SmoothElevation({row.item});
        break;
    case kCmdCorrectTimeStamps:
        doc.CorrectTimeStamps({ItemSelection{row.item, AllChildren(row.item)}});
        break;
    case kCmdRenamePoints:
        doc.RenamePoints(row.item);
        break;
    case kCmdCreateMilestones:
        doc.CreateMilestones(row.item);
        break;
    case kCmdSimplify:
        doc.SimplifyItems({ItemSelection{row.parent, one}});
        break;
    case kCmdSplit:
        doc.SplitItem({ItemSelection{row.parent, one}});
        break;
    case kCmdCourseWizard:
        doc.RunCourseWizard(row.item);
        break;
    case kCmdPlanTimes:
        doc.PlanTimes(row.item);
        break;
    // The braces give the local item its own scope; without them the later case labels would jump
    // over its initialization, which does not compile. The wizard gets the whole project, whatever
    // row is selected.
    case kCmdOsmXmlWizard: {
        MetaItem project;
        project.SetProject(&ctrl.GetProject());
        doc.OsmXmlWizard(project);
        break;
    }
    case kCmdSendRoute:
    case kCmdSendTrack:
        ctrl.SendToDevice(row.parent, one, false);
        break;
    case kCmdArrangeFields:
        ArrangeFields();
        break;
    default:
        return false;
    }
    return true;
}

void ProjectTreeCommands::Register(CommandTarget& target)
{
    views::detail::RegisterCommands(target, Ids(), *this);
}

// Expects IsPasteEnabled to have passed, since the last line pastes without looking at the
// clipboard.
void ProjectTreeCommands::Paste(const Row& row)
{
    using M = MetaItem;
    IDocCtrl& ctrl = m_tree.GetDocument().GetCtrl();
    // The first format that is there and fits the row goes before it; a format that is
    // there but does not fit must not hide one further down that does.
    const struct {
        const wchar_t* name;
        int kind;
    } kFormats[] = {
        {L"GPX Routes", M::kRoute}, {L"GPX Tracks", M::kTrack}, {L"GPX Track Segments", M::kTrackSegment}};
    for (const auto& format : kFormats) {
        if (row.kind == format.kind && IsClipboardFormatAvailable(format.name)) {
            ctrl.Paste(row.parent, row.index);
            return;
        }
    }
    // Reached when the row is to receive children. With only segments on the clipboard and a track
    // selected, the track format is absent and the segment format belongs to another kind, so the
    // segments go into the track itself.
    ctrl.Paste(row.item, -1);
}

void ProjectTreeCommands::Convert(unsigned id, const Row& row)
{
    using M = MetaItem;
    ITreeDocument& doc = m_tree.GetDocument();
    const bool toRoute = id == kCmdConvertToRoute || id == kCmdCopyToRoute;
    const bool removeSources = id == kCmdConvertToRoute || id == kCmdConvertToTrack;
    // A list row stands for its whole content, any other row for itself within its parent.
    // Converting to a route, the track list passes itself with all its indices; a track at index 2
    // passes the track list with index 2 alone.
    const bool wholeList =
        row.kind == M::kWaypointList || row.kind == (toRoute ? M::kTrackList : M::kRouteList);
    const MetaItem& source = wholeList ? row.item : row.parent;
    const IndexSet items = wholeList ? AllChildren(row.item) : IndexSet(row.index);
    if (toRoute)
        doc.ConvertToRoute(source, items, removeSources);
    else
        doc.ConvertToTrack(source, items, removeSources);
}

// The target is the index the item has after the move: from index 2, up gives 1 and down gives 3.
// The rules for both commands guarantee a sibling there.
void ProjectTreeCommands::MoveItem(const Row& row, bool up)
{
    IDocCtrl& ctrl = m_tree.GetDocument().GetCtrl();
    const int target = up ? row.index - 1 : row.index + 1;
    if (!ctrl.ShiftItems(row.parent, IndexSet(row.index), target))
        return;
    MetaItem moved;
    // The moved item is addressed by parent and new index, because the old index now belongs to
    // the sibling it changed places with.
    moved.SetChild(row.parent, target);
    ctrl.SelectItem(moved, nullptr);
}

void ProjectTreeCommands::MergeAll(const Row& row)
{
    using M = MetaItem;
    if (IsOneOf(row.kind, {M::kRouteList, M::kTrackList, M::kTrack}))
        m_tree.GetDocument().GetCtrl().MergeItems(row.item, AllChildren(row.item));
}

void ProjectTreeCommands::MergePrevious(const Row& row)
{
    IDocCtrl& ctrl = m_tree.GetDocument().GetCtrl();
    // Half-open, so index 3 gives the range 2 to 4, which is items 2 and 3. The merged item is
    // then found at the lower index, 2, and selected there. Index 0 would start the range at -1;
    // the rule demands a previous sibling.
    IndexSet pair(row.index - 1, row.index + 1);
    if (!ctrl.MergeItems(row.parent, pair))
        return;
    MetaItem merged;
    merged.SetChild(row.parent, row.index - 1);
    ctrl.SelectItem(merged, nullptr);
}

void ProjectTreeCommands::CopyCsv()
{
    CopyText(m_tree.GetDocument(),
             [this] { return m_tree.MakeCsvText(SeparatedTextBuffer::UserDecimalSeparator()); });
}

// Lets the user choose the columns through the header setup callback. A missing callback, a
// cancelled dialog or a choice that Arrange turns down leaves the layout as it was.
void ProjectTreeCommands::ArrangeFields()
{
    if (!m_headerSetup)
        return;
    const std::span<const ProjectViewColumn> table = m_tree.GetColumnTable();
    HeaderSetupRequest request;
    // Column 0 is not up for choice, so counting starts at 1. The defaults and the current
    // selection drop their first entry for the same reason.
    for (int column = 1; column < kProjectViewColumnCount; ++column) {
        request.columns.push_back(column);
        request.titles.emplace_back(table[static_cast<size_t>(column)].title);
    }
    const std::vector<int>& defaults = ProjectTreeLayout::DefaultColumns();
    request.defaults.assign(defaults.begin() + 1, defaults.end());
    const std::vector<int>& current = m_tree.GetLayout().GetColumns();
    if (!current.empty())
        request.selection.assign(current.begin() + 1, current.end());
    std::vector<int> chosen;
    if (!m_headerSetup(request, chosen))
        return;
    std::vector<int> layout;
    if (!m_tree.GetLayout().Arrange(chosen, layout))
        return;
    // The order matters: new columns come with default widths and dirty texts, and the widths can
    // be fitted to the widest text only once the texts are recomputed.
    m_tree.SetColumns(layout, nullptr);
    m_tree.RefreshTexts();
    m_tree.AutoSizeColumns();
}

// Builds the menu from two popups of the main menu, or returns null when the resource or either
// popup is missing. The result starts with Arrange Fields, a separator, the popup from position 1
// and another separator, followed by the original entries of the popup from position 2.
MenuPtr ProjectTreeCommands::BuildContextMenu(const ShortcutTable& shortcuts)
{
    MenuPtr main = LoadMenuResource(kMainMenu);
    if (!main)
        return nullptr;
    // Done on the whole main menu before the popups are taken from it, so one call covers both.
    shortcuts.UpdateMenuTexts(*main);
    MenuPtr edit = main->GetSubMenuPtr(1);
    MenuPtr project = main->GetSubMenuPtr(2);
    if (!edit || !project)
        return nullptr;
    project->InsertMenu(0, MF_STRING, kCmdArrangeFields, L"Arrange Fields");
    project->InsertMenu(1, MF_SEPARATOR);
    project->InsertPopup(2, edit, main->GetMenuString(1));
    project->InsertMenu(3, MF_SEPARATOR);
    return project;
}
