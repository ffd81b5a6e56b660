#include "views/tree/ProjectTreeCommands.h"

#include "core/services/IDocCtrl.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "resources/MainMenu.h"
#include "views/detail/CommandKit.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeRow.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace {

using C = ProjectTreeCommands;

constexpr unsigned kIds[] = {
    C::kInsert,
    C::kDelete,
    C::kProperties,
    C::kCopyCsv,
    C::kConvertToRoute,
    C::kConvertToTrack,
    C::kCopyToRoute,
    C::kCopyToTrack,
    C::kMoveUp,
    C::kMoveDown,
    C::kMergeAll,
    C::kMergePrevious,
    C::kRouting,
    C::kInvert,
    C::kStraighten,
    C::kShowExclusively,
    C::kClearElevation,
    C::kObtainElevation,
    C::kSmoothElevation,
    C::kCorrectTimeStamps,
    C::kRenamePoints,
    C::kMilestones,
    C::kSimplify,
    C::kSplit,
    C::kCourseWizard,
    C::kOsmXmlWizard,
    C::kTimePlanner,
    C::kMergeSegments,
    C::kSendRoute,
    C::kSendTrack,
    C::kArrangeFields,
    C::kCopy,
    C::kCut,
    C::kPaste,
};

// The commands whose dialog the document may lack.
bool IsTool(unsigned id)
{
    switch (id) {
    case C::kInsert:
    case C::kProperties:
    case C::kSmoothElevation:
    case C::kCorrectTimeStamps:
    case C::kRenamePoints:
    case C::kMilestones:
    case C::kSimplify:
    case C::kSplit:
    case C::kCourseWizard:
    case C::kOsmXmlWizard:
    case C::kTimePlanner:
        return true;
    default:
        return false;
    }
}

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

using views::detail::WaitCursor;

} // namespace

std::span<const unsigned> ProjectTreeCommands::Ids()
{
    return kIds;
}

bool ProjectTreeCommands::Row::HasPreviousSibling() const
{
    return row && index > 0;
}

bool ProjectTreeCommands::Row::HasNextSibling() const
{
    return row && row->parent && index >= 0 && static_cast<size_t>(index) + 1 < row->parent->children.size();
}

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

bool ProjectTreeCommands::IsClipboardFormatAvailable(const wchar_t* name) const
{
    return views::detail::IsFormatOnClipboard(views::detail::CurrentClipboard(m_clipboard), name);
}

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
    return !IsTool(id) || m_tree.GetDocument().IsToolCommandEnabled(id);
}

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
    case kCut:
    case kCopy:
    case kDelete:
    case kInvert:
    case kSmoothElevation:
        return routeTrackSegment;
    case kPaste:
        return IsPasteEnabled(row);
    case kInsert:
        return IsOneOf(
            kind, {M::kWaypointList, M::kRoute, M::kTrack, M::kTrackSegment, M::kRouteList, M::kTrackList});
    case kCopyCsv:
        return true;
    case kProperties:
        return IsOneOf(kind, {M::kProject, M::kRoute, M::kTrack});
    case kConvertToRoute:
    case kCopyToRoute:
        return kind == M::kWaypointList || (kind == M::kTrackList && count >= 1) || kind == M::kTrack;
    case kConvertToTrack:
    case kCopyToTrack:
        return kind == M::kWaypointList || (kind == M::kRouteList && count >= 1) || kind == M::kRoute;
    case kMoveUp:
    case kMergePrevious:
        return routeOrTrack && row.HasPreviousSibling();
    case kMoveDown:
        return routeOrTrack && row.HasNextSibling();
    case kMergeAll:
        return (kind == M::kRouteList && count > 1) || (kind == M::kTrackList && count > 1) ||
               (kind == M::kTrack && count > 1 && !doc.GetSettings().m_ConcatTrkSeg);
    case kMergeSegments:
        return kind == M::kTrack && count > 1;
    case kRouting:
        // The document routes routes and tracks only: the waypoint list would do nothing.
        return routeOrTrack && row.item.CountPoints() > 1;
    case kStraighten:
    case kMilestones:
    case kSimplify:
    case kSplit:
        return routeOrTrack;
    case kShowExclusively:
        return row.row != nullptr;
    case kClearElevation:
        return (kind == M::kWaypointList && count >= 1) || routeTrackSegment;
    case kObtainElevation:
        return ((kind == M::kWaypointList && count >= 1) || routeTrackSegment) && doc.HasElevationSource();
    case kCorrectTimeStamps:
        return (kind == M::kWaypointList || routeTrackSegment) && hasPoints;
    case kRenamePoints:
        return hasPoints;
    case kCourseWizard:
    case kTimePlanner:
        return routeTrackSegment && hasPoints;
    case kOsmXmlWizard:
        return !doc.GetCtrl().GetProject().IsEmpty();
    case kSendRoute:
        return kind == M::kRoute;
    case kSendTrack:
        return kind == M::kTrack;
    case kArrangeFields:
        return static_cast<bool>(m_headerSetup);
    default:
        return false;
    }
}

bool ProjectTreeCommands::Run(unsigned id)
{
    if (!IsEnabled(id))
        return false;
    ITreeDocument& doc = m_tree.GetDocument();
    IDocCtrl& ctrl = doc.GetCtrl();
    const Row row = Selected();
    const IndexSet one(row.index);
    switch (id) {
    case kCut:
    case kDelete:
        ctrl.DeleteItems(row.parent, one, id == kCut);
        break;
    case kCopy:
        ctrl.CopyItems(row.parent, one);
        break;
    case kPaste:
        Paste(row);
        break;
    case kInsert:
        doc.InsertItem(row.item, -1);
        break;
    case kCopyCsv:
        CopyCsv();
        break;
    case kProperties:
        doc.EditProperties(row.item);
        break;
    case kConvertToRoute:
    case kConvertToTrack:
    case kCopyToRoute:
    case kCopyToTrack:
        Convert(id, row);
        break;
    case kMoveUp:
    case kMoveDown:
        MoveItem(row, id == kMoveUp);
        break;
    case kMergeAll:
    case kMergeSegments:
        MergeAll(row);
        break;
    case kMergePrevious:
        MergePrevious(row);
        break;
    case kRouting:
        doc.RouteItem(row.item);
        break;
    case kInvert:
        if (ctrl.InvertOrder(row.item))
            ctrl.SelectItem(row.item, nullptr);
        break;
    case kStraighten:
        ctrl.Straighten(row.item);
        break;
    case kShowExclusively:
        ctrl.ShowExclusively({ItemSelection{row.item, IndexSet(0)}});
        break;
    case kClearElevation:
        ctrl.ClearElevation(row.item, AllChildren(row.item));
        break;
    case kObtainElevation:
        ctrl.ObtainElevation(row.item, AllChildren(row.item));
        break;
    case kSmoothElevation:
        doc.SmoothElevation({row.item});
        break;
    case kCorrectTimeStamps:
        doc.CorrectTimeStamps({ItemSelection{row.item, AllChildren(row.item)}});
        break;
    case kRenamePoints:
        doc.RenamePoints(row.item);
        break;
    case kMilestones:
        doc.CreateMilestones(row.item);
        break;
    case kSimplify:
        doc.SimplifyItems({ItemSelection{row.parent, one}});
        break;
    case kSplit:
        doc.SplitItem({ItemSelection{row.parent, one}});
        break;
    case kCourseWizard:
        doc.RunCourseWizard(row.item);
        break;
    case kTimePlanner:
        doc.PlanTimes(row.item);
        break;
    case kOsmXmlWizard: {
        MetaItem project;
        project.SetProject(&ctrl.GetProject());
        doc.OsmXmlWizard(project);
        break;
    }
    case kSendRoute:
    case kSendTrack:
        ctrl.SendToDevice(row.parent, one, false);
        break;
    case kArrangeFields:
        ArrangeFields();
        break;
    default:
        return false;
    }
    return true;
}

void ProjectTreeCommands::Register(CommandTarget& target)
{
    views::detail::RegisterCommands(target, kIds, *this);
}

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
    ctrl.Paste(row.item, -1);
}

void ProjectTreeCommands::Convert(unsigned id, const Row& row)
{
    using M = MetaItem;
    ITreeDocument& doc = m_tree.GetDocument();
    const bool toRoute = id == kConvertToRoute || id == kCopyToRoute;
    const bool removeSources = id == kConvertToRoute || id == kConvertToTrack;
    const bool wholeList =
        row.kind == M::kWaypointList || row.kind == (toRoute ? M::kTrackList : M::kRouteList);
    const MetaItem& source = wholeList ? row.item : row.parent;
    const IndexSet items = wholeList ? AllChildren(row.item) : IndexSet(row.index);
    if (toRoute)
        doc.ConvertToRoute(source, items, removeSources);
    else
        doc.ConvertToTrack(source, items, removeSources);
}

void ProjectTreeCommands::MoveItem(const Row& row, bool up)
{
    IDocCtrl& ctrl = m_tree.GetDocument().GetCtrl();
    const int target = up ? row.index - 1 : row.index + 1;
    if (!ctrl.ShiftItems(row.parent, IndexSet(row.index), target))
        return;
    MetaItem moved;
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
    IndexSet pair(row.index - 1, row.index + 1);
    if (!ctrl.MergeItems(row.parent, pair))
        return;
    MetaItem merged;
    merged.SetChild(row.parent, row.index - 1);
    ctrl.SelectItem(merged, nullptr);
}

void ProjectTreeCommands::CopyCsv()
{
    ITreeDocument& doc = m_tree.GetDocument();
    WaitCursor wait(doc);
    const std::wstring text = m_tree.MakeCsvText(SeparatedTextBuffer::UserDecimalSeparator());
    views::detail::PutTextOnClipboard(views::detail::CurrentClipboard(m_clipboard), text);
}

void ProjectTreeCommands::ArrangeFields()
{
    if (!m_headerSetup)
        return;
    const std::span<const ProjectViewColumn> table = m_tree.GetColumnTable();
    HeaderSetupRequest request;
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
    m_tree.SetColumns(layout, nullptr);
    m_tree.RefreshTexts();
    m_tree.AutoSizeColumns();
}

MenuPtr ProjectTreeCommands::BuildContextMenu(const ShortcutTable& shortcuts)
{
    MenuPtr main = LoadMenuResource(kMainMenu);
    if (!main)
        return nullptr;
    shortcuts.UpdateMenuTexts(*main);
    MenuPtr edit = main->GetSubMenuPtr(1);
    MenuPtr project = main->GetSubMenuPtr(2);
    if (!edit || !project)
        return nullptr;
    project->InsertMenu(0, MF_STRING, kArrangeFields, L"Arrange Fields");
    project->InsertMenu(1, MF_SEPARATOR);
    project->InsertPopup(2, edit, main->GetMenuString(1));
    project->InsertMenu(3, MF_SEPARATOR);
    return project;
}
