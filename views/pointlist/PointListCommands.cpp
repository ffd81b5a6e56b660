/*
 * Carries out the point list's commands. Run asks IsEnabled first, so a handler starts only while
 * its rule holds, then turns the selected or focused rows into containers and indexes and hands
 * them to the document or its extras. Editing takes a longer path: MergePoints folds the selection
 * into one Waypoint and works out the editable fields, EditPoints shows the editor on it, and the
 * changed fields go back for the whole selection. EditPoints, EditRow and ArrangeFields can also
 * be called without Run and check for themselves what they need.
 */
#include "views/pointlist/PointListCommands.h"

#include <memory>

#include "core/WaitCursor.h"
#include "core/services/DocDialogs.h"
#include "core/services/IDocCtrl.h"
#include "model/items/ProjectData.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "platform/gui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"
#include "views/detail/CommandKit.h"
#include "views/pointlist/IPointListDocument.h"
#include "views/pointlist/PointList.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace {

// The commands this list answers besides the shared ones.
constexpr unsigned kOwnIds[] = {
    kCmdOpenLink,
    kCmdToggleSelection,
    kCmdSendWaypoint,
    kCmdSelectAll,
};

// Caption ids of the point editor.
constexpr unsigned kEditWaypoint = 132;
constexpr unsigned kEditRoutePoint = 133;
constexpr unsigned kEditTrackPoint = 134;
constexpr unsigned kEditMultiplePoints = 184;

// Takes the first '<' and looks for a '>' behind it, so "see <page>" counts and "a > b < c" does
// not. What stands between the brackets is not examined; even "<>" counts.
bool HasLink(const std::wstring& comment)
{
    const size_t open = comment.find(L'<');
    return open != std::wstring::npos && comment.find(L'>', open + 1) != std::wstring::npos;
}

} // namespace

// The span points into the local array, which therefore has to be static: the ids must outlive the
// call.
std::span<const unsigned> PointListCommands::Ids()
{
    static constexpr auto kIds = WithShared(kOwnIds);
    return kIds;
}

void PointListCommands::Register(CommandTarget& target)
{
    views::detail::RegisterCommands(target, Ids(), *this);
}

bool PointListCommands::IsEnabled(unsigned id) const
{
    // A disabled list still lets its columns be arranged, since that touches the layout and no
    // points; every other command is off.
    if (!m_list.IsEnabled() && id != kCmdArrangeFields)
        return false;
    ITreeDocument& doc = m_list.GetDocument();
    const int kind = m_list.GetCurrentItem().GetKind();
    const bool selected = m_list.HasSelection();
    switch (id) {
    case kCmdSendWaypoint:
        return m_list.IsWaypointList() && selected;
    case kCmdSendRoute:
        return kind == MetaItem::kRoute;
    // A segment qualifies too, because Send replaces it by its track.
    case kCmdSendTrack:
        return kind == MetaItem::kTrack || kind == MetaItem::kTrackSegment;
    case kCmdCopy:
    case kCmdCut:
    case kCmdDelete:
    case kCmdCopyCsv:
    case kCmdClearElevation:
        return selected;
    case kCmdInsert:
        return doc.IsToolCommandEnabled(kCmdInsert);
    // Paste needs a current item but no rows, so it also works on an empty list, where
    // InsertOrPaste appends.
    case kCmdPaste:
        return kind != MetaItem::kNone && IsClipboardFormatAvailable(L"GPX Waypoints");
    case kCmdProperties:
        return selected && m_list.GetExtras().HasPointEditor();
    case kCmdSelectAll:
    case kCmdToggleSelection:
        return m_list.GetRowCount() > 0;
    // Goes by the focused row, not the selection. Without a focus the row is -1, GetPoint returns
    // null and the command is off.
    case kCmdOpenLink: {
        const Waypoint* point = m_list.GetPoint(m_list.GetFocusedRow());
        return point && HasLink(point->Comment());
    }
    case kCmdObtainElevation:
        return selected && doc.HasElevationSource();
    case kCmdRenamePoints:
    case kCmdCorrectTimeStamps:
        return selected && doc.IsToolCommandEnabled(id);
    case kCmdArrangeFields:
        return CanArrangeFields();
    default:
        return false;
    }
}

// Returns false when the command is disabled or unknown, true once its handler was called; true
// does not mean that anything changed, as a dialog may have been cancelled.
bool PointListCommands::Run(unsigned id)
{
    // Checked again here because the rows may have changed since a menu was last updated; the
    // cases below rely on it and do not test for a selection themselves.
    if (!IsEnabled(id))
        return false;
    ITreeDocument& doc = m_list.GetDocument();
    IDocCtrl& ctrl = doc.GetCtrl();
    switch (id) {
    case kCmdSendWaypoint:
    case kCmdSendRoute:
    case kCmdSendTrack:
        Send(id);
        break;
    case kCmdCopy: {
        WaitCursor wait(&doc);
        ctrl.CopySelections(m_list.BuildSelection());
        break;
    }
    case kCmdCut:
    case kCmdDelete: {
        WaitCursor wait(&doc);
        // The selection is dropped only when the document reports the deletion as done; otherwise
        // the rows stay selected and the command can be repeated.
        if (ctrl.DeleteSelections(m_list.BuildSelection(), id == kCmdCut))
            m_list.ClearSelection();
        break;
    }
    case kCmdInsert:
        InsertOrPaste(false);
        break;
    case kCmdPaste:
        InsertOrPaste(true);
        break;
    case kCmdProperties:
        EditPoints(m_list.BuildSelection());
        break;
    case kCmdCopyCsv:
        CopyCsv();
        break;
    case kCmdSelectAll:
        m_list.SelectAll();
        break;
    case kCmdToggleSelection:
        m_list.ToggleSelection();
        break;
    case kCmdOpenLink: {
        MetaItem container;
        int index = -1;
        if (m_list.GetRowPoint(m_list.GetFocusedRow(), container, index)) {
            MetaItem point;
            point.SetChild(container, index);
            m_list.GetExtras().OpenLink(point);
        }
        break;
    }
    case kCmdClearElevation: {
        WaitCursor wait(&doc);
        ctrl.ClearElevationMulti(m_list.BuildSelection());
        break;
    }
    case kCmdObtainElevation: {
        WaitCursor wait(&doc);
        ctrl.ObtainElevationMulti(m_list.BuildSelection());
        break;
    }
    case kCmdRenamePoints: {
        // Built once, so that the copy on the clipboard and the renaming cover exactly the same
        // points.
        const ItemSelectionList selection = m_list.BuildSelection();
        // The points go to the clipboard first, so that the renaming can be undone by
        // pasting them back.
        ctrl.CopySelections(selection);
        m_list.GetExtras().RenamePointsMulti(selection);
        break;
    }
    case kCmdCorrectTimeStamps:
        doc.CorrectTimeStamps(m_list.BuildSelection());
        break;
    case kCmdArrangeFields:
        ArrangeFields();
        break;
    default:
        return false;
    }
    return true;
}

// Waypoints go as the selected rows, one call per container; a route or track goes as a whole,
// whatever rows are selected.
void PointListCommands::Send(unsigned id)
{
    ITreeDocument& doc = m_list.GetDocument();
    IDocCtrl& ctrl = doc.GetCtrl();
    WaitCursor wait(&doc);
    if (id == kCmdSendWaypoint) {
        for (const ItemSelection& entry : m_list.BuildSelection())
            ctrl.SendToDevice(entry.m_container, entry.m_indexes, false);
        return;
    }
    // A copy, so that stepping up from a segment to its track leaves the list's current item
    // alone.
    MetaItem item = m_list.GetCurrentItem();
    if (id == kCmdSendTrack && item.GetKind() == MetaItem::kTrackSegment)
        item.SetTrack(item.GetParent());
    MetaItem container;
    int index = -1;
    // The document takes a container and indexes, so the route or track is expressed as one index
    // in its parent list. If it can't be found there, nothing is sent.
    if (item.GetContainer(ctrl.GetProject(), container, index))
        ctrl.SendToDevice(container, IndexSet(index), false);
}

// Both commands share one rule for the position: at the focused row, or at the end of the current
// item (index -1) when no row has the focus.
void PointListCommands::InsertOrPaste(bool paste)
{
    ITreeDocument& doc = m_list.GetDocument();
    const MetaItem current = m_list.GetCurrentItem();
    const auto atEnd = [&] {
        if (paste)
            doc.GetCtrl().Paste(current, -1);
        else
            doc.InsertItem(current, -1);
    };
    const int row = m_list.GetFocusedRow();
    if (row < 0) {
        atEnd();
        return;
    }
    // New items go to the focused row's index, so that route alone could never reach the end of
    // the list. On the last row, for instance row 4 of 5, the user chooses: Yes appends, No uses
    // index 4, and any other answer leaves everything as it was.
    if (row == m_list.GetRowCount() - 1) {
        const BoxAnswer answer = m_list.GetExtras().AskYesNoCancel(
            L"Append item?\nPress Yes to append item at end of list or No to insert item at "
            L"current position.");
        if (answer == BoxAnswer::Yes) {
            atEnd();
            return;
        }
        if (answer != BoxAnswer::No)
            return;
    }
    // In a track the row's container is its segment, so the index passed on counts within that
    // segment and not from the top of the list.
    MetaItem container;
    int index = -1;
    if (!m_list.GetRowPoint(row, container, index)) {
        atEnd();
        return;
    }
    if (paste)
        doc.GetCtrl().Paste(container, index);
    else
        doc.InsertItem(container, index);
}

// The mask starts with all twelve field bits, and each kind of container that contributes a point
// clears those it does not offer. Bits are only removed, so a mixed selection keeps the fields
// common to its kinds: waypoints leave 0x87F, and route points added to them leave 0x85F.
PointEditRequest PointListCommands::MergePoints(const ItemSelectionList& selection, Waypoint& merged)
{
    PointEditRequest request;
    request.mask = 0xFFF;
    for (const ItemSelection& entry : selection) {
        const int kind = entry.m_container.GetKind();
        const Wpts* points = entry.m_container.GetPointList();
        if (!points)
            continue;
        bool any = false;
        for (int index : entry.m_indexes) {
            // Stale or negative indexes are skipped and not counted; the test for a negative value
            // must come before the cast to unsigned.
            if (index < 0 || static_cast<unsigned>(index) >= points->m_points.GetCount())
                continue;
            const Waypoint& point = *points->m_points.GetAt(static_cast<size_t>(index));
            // The first valid point, across all containers, is copied whole; each later one goes
            // through KeepCommon against what is left so far.
            if (request.pointCount++ == 0)
                merged = point;
            else
                merged.KeepCommon(point);
            any = true;
        }
        // A container without a valid point must not narrow the mask or set the caption.
        if (!any)
            continue;
        if (kind == MetaItem::kWaypointList) {
            request.mask &= ~0x780u;
            request.captionId = kEditWaypoint;
        } else if (kind == MetaItem::kRoute) {
            request.mask &= ~0x7A0u;
            request.captionId = kEditRoutePoint;
        } else {
            request.mask &= ~0x32u;
            request.captionId = kEditTrackPoint;
        }
    }
    // Replaces the caption of whichever container came last, and sets a bit outside the twelve
    // field bits to tell the editor that several points are being edited.
    if (request.pointCount > 1) {
        request.captionId = kEditMultiplePoints;
        request.mask |= kSeveralPoints;
    }
    return request;
}

void PointListCommands::EditPoints(const ItemSelectionList& selection)
{
    Waypoint merged;
    const PointEditRequest request = MergePoints(selection, merged);
    // Tested before the editor is made, so no dialog opens for a selection without valid points.
    if (request.pointCount == 0)
        return;
    std::unique_ptr<IDlgWptEdit> editor = m_list.GetExtras().MakePointEditor();
    if (!editor)
        return;
    const Settings& settings = m_list.GetDocument().GetSettings();
    WptEditOptions options;
    options.latFormat = settings.m_UnitsLatFormat;
    options.lonFormat = settings.m_UnitsLonFormat;
    options.systemOfMeasurement = settings.m_SystemOfMeasurement;
    options.fieldMask = request.mask;
    unsigned changed = 0;
    if (!editor->DoModal(request.captionId, merged, options, changed))
        return;
    // Masking with 0xFFF keeps the several-points flag out of the document call; when no field bit
    // remains, the document is not touched.
    if (changed & 0xFFF)
        m_list.GetDocument().GetCtrl().SetItemsMulti(selection, merged, changed & 0xFFF);
}

// Uses the given row alone, whatever is selected, and takes the same path as a multiple edit with
// a selection of one index.
void PointListCommands::EditRow(int row)
{
    MetaItem container;
    int index = -1;
    if (!m_list.GetExtras().HasPointEditor() || !m_list.GetRowPoint(row, container, index))
        return;
    EditPoints({{container, IndexSet(index)}});
}

void PointListCommands::CopyCsv()
{
    ITreeDocument& doc = m_list.GetDocument();
    CopyText(doc, [this, &doc] {
        const Settings& settings = doc.GetSettings();
        return m_list.MakeCsvText(settings.m_CopyCsvHeader,
                                  SeparatedTextBuffer::ExpandSeparator(settings.m_CopyCsvSeparator),
                                  SeparatedTextBuffer::UserDecimalSeparator());
    });
}

void PointListCommands::ArrangeFields()
{
    if (!m_headerSetup)
        return;
    const std::span<const PtsViewColumn> table = m_list.GetColumnTable();
    HeaderSetupRequest request;
    for (int column = 0; column < kPtsViewColumnCount; ++column) {
        request.columns.push_back(column);
        request.titles.emplace_back(table[static_cast<size_t>(column)].title);
    }
    request.defaults = PtsViewLayout::DefaultColumns();
    request.selection = m_list.GetLayout().GetColumns();
    std::vector<int> chosen;
    // An unchanged choice counts as a cancel, so the layout is not set again without need.
    if (!m_headerSetup(request, chosen) || chosen == request.selection)
        return;
    m_list.SetColumns(chosen, nullptr);
}

// Takes the pop-up by its position, 1, in the main menu, so reordering that menu's resource
// changes what appears here. Null when the resource or the pop-up can't be loaded.
MenuPtr PointListCommands::BuildContextMenu(const ShortcutTable& shortcuts)
{
    MenuPtr main = LoadMenuResource(kMainMenu);
    if (!main)
        return nullptr;
    // Done before Arrange Fields is added, so that item keeps its literal caption.
    shortcuts.UpdateMenuTexts(*main);
    MenuPtr edit = main->GetSubMenuPtr(1);
    if (!edit)
        return nullptr;
    edit->InsertMenu(0, MF_STRING, kCmdArrangeFields, L"Arrange Fields");
    edit->InsertMenu(1, MF_SEPARATOR);
    return edit;
}
