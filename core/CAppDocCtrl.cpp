// The document's control interface: the edits that views, panes and dialogs ask for, each
// built as one command or macro with its caption and submitted through ExecuteCommand; the
// settings getters, the default names and the selection and focus broadcasts. The
// clipboard slots and the undo and redo lists are in CAppDocClipboard.cpp.
#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdClearElevation.h"
#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/CmdInvertOrder.h"
#include "core/commands/CmdMergeItems.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/commands/CmdReorderItems.h"
#include "core/commands/CmdSetItem.h"
#include "core/commands/CmdSetItemVisibleState.h"
#include "core/commands/CmdSetItems.h"
#include "core/commands/CmdSetProj.h"
#include "core/commands/CmdShiftItems.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/commands/CmdStraighten.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

// The fields of a point that SetItemsMulti may copy: any other bit alone copies nothing.
constexpr uint32_t kPointFieldMask = 0xFFF;

// Two or more elements take the plural.
const wchar_t* Plural(size_t count)
{
    // Zero counts as singular here, so an empty index set on the route list gives "Delete Route",
    // not "Delete Routes".
    return count >= 2 ? L"s" : L"";
}

// The sizes are compared first, because std::equal gets no end for `b` and would read past a
// shorter one. Characters are folded one by one, so two spellings of different length never match.
bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

// The first name made for a number from `count` upwards that no element bears. Among
// count + 1 numbers one is free unless the pattern makes one name of several numbers;
// then the last one tried is taken.
template <class Make, class Taken> std::wstring FirstFreeName(unsigned count, Make make, Taken taken)
{
    std::wstring name;
    // With three elements the numbers 3, 4, 5 and 6 are tried: four candidates against at most
    // three names. With none, only number 0 is tried, and nothing can bear its name.
    for (unsigned number = count; number <= 2 * count; ++number) {
        // A number that `make` refuses ends the search at once with an empty name. The Make...Name
        // methods hand that on and still return true, so an empty name is the only sign of it.
        if (!make(name, static_cast<int>(number)))
            return {};
        if (!taken(name))
            break;
    }
    return name;
}

// Looks through the whole list without regard to case, so "track 1" blocks "Track 1". `nameOf`
// picks the name out of an element, which lets routes, tracks and points share the loop.
// FirstFreeName may run it once per candidate.
template <class List, class NameOf>
bool IsNameTaken(const List& list, const std::wstring& name, NameOf nameOf)
{
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (EqualNoCase(nameOf(*list.GetAt(i)), name))
            return true;
    }
    return false;
}

} // namespace

// The name is that of an element inside the container, not of the container itself: a track gives
// "Track Segment" and a segment gives "Trackpoint". Callers append a bare "s" for the plural, so
// each name must be one that takes it.
std::wstring CAppDoc::ElementTypeName(int containerKind)
{
    switch (containerKind) {
    case MetaItem::kWaypointList:
        return L"Waypoint";
    case MetaItem::kRouteList:
        return L"Route";
    case MetaItem::kRoute:
        return L"Routepoint";
    case MetaItem::kTrackList:
        return L"Track";
    case MetaItem::kTrack:
        return L"Track Segment";
    case MetaItem::kTrackSegment:
        return L"Trackpoint";
    default:
        return L"Item";
    }
}

void CAppDoc::SelectItem(const MetaItem& item, UpdateSender sender)
{
    // The hint lives on the stack and is gone once the broadcast returns; a receiver that needs
    // the item later must keep its own copy.
    CUpdateHint hint(item);
    BroadcastUpdate(sender, UpdateCode::SelectItem, &hint);
}

bool CAppDoc::DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut)
{
    // A cut that could not reach the clipboard would lose what it removes.
    if (cut && !CopyItems(container, indices))
        return false;
    // Three points cut from a route give "Cut Routepoints", one deleted from a segment gives
    // "Delete Trackpoint". The clipboard copy is made before the command and is no part of it, so
    // undoing a cut leaves the clipboard as it is.
    const std::wstring caption =
        StrFormat(L"%s %s%s", cut ? L"Cut" : L"Delete", ElementTypeName(container.GetKind()).c_str(),
                  Plural(indices.GetCount()));
    return ExecuteCommand(std::make_unique<CmdDeleteItems>(caption, this, container, indices));
}

bool CAppDoc::DeleteSelections(const ItemSelectionList& selections, bool cut)
{
    // Nothing selected counts as done: no command is submitted and the history stays as it was.
    if (selections.empty())
        return true;
    // A single selection goes through DeleteItems for its more exact caption, such as "Delete
    // Tracks"; the macro can only speak of multiple items.
    if (selections.size() == 1)
        return DeleteItems(selections.front().m_container, selections.front().m_indexes, cut);
    // All selections are copied in one call before any delete is built, so a failed copy leaves
    // every one of them in the project.
    if (cut && !CopySelections(selections))
        return false;
    auto macro = std::make_unique<CmdMacro>(cut ? L"Cut Multiple Items" : L"Delete Multiple Items");
    // The parts carry no caption, since the macro's own names the whole step. The same holds for
    // the other macros here.
    for (const ItemSelection& entry : selections)
        macro->Add(std::make_unique<CmdDeleteItems>(L"", this, entry.m_container, entry.m_indexes));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::InsertItems(const MetaItem& container, const MetaItem& source, int position)
{
    // The kind and count come from the source, because it holds what is inserted: a source route
    // with two points gives "Insert Routepoints".
    const std::wstring caption =
        StrFormat(L"Insert %s%s", ElementTypeName(source.GetKind()).c_str(), Plural(source.GetCount()));
    return ExecuteCommand(std::make_unique<CmdInsertItems>(caption, this, container, source, position));
}

bool CAppDoc::MergeItems(const MetaItem& container, const IndexSet& indices)
{
    // The plural is fixed, whatever the number of indices, since a merge takes several elements.
    const std::wstring caption = StrFormat(L"Merge %ss", ElementTypeName(container.GetKind()).c_str());
    return ExecuteCommand(std::make_unique<CmdMergeItems>(caption, this, container, indices));
}

bool CAppDoc::ShiftItems(const MetaItem& container, const IndexSet& indices, int position)
{
    const std::wstring caption =
        StrFormat(L"Shift %s%s", ElementTypeName(container.GetKind()).c_str(), Plural(indices.GetCount()));
    return ExecuteCommand(std::make_unique<CmdShiftItems>(caption, this, container, indices, position));
}

bool CAppDoc::InvertOrder(const MetaItem& item)
{
    // The caption is taken from the main menu, so the step bears the name the user chose; without
    // a frame it is empty.
    return ExecuteCommand(std::make_unique<CmdInvertOrder>(GetCommandName(kCmdInvert), this, item));
}

bool CAppDoc::ReorderItems(const MetaItem& container, const std::vector<uint32_t>& order)
{
    // The plural follows the size of the container, not the length of `order`.
    const std::wstring caption = StrFormat(L"Reorder %s%s", ElementTypeName(container.GetKind()).c_str(),
                                           Plural(container.GetCount()));
    return ExecuteCommand(std::make_unique<CmdReorderItems>(caption, this, container, order));
}

bool CAppDoc::InvertOrderMulti(const ItemSelectionList& selections)
{
    // Only the container of each selection is used: a selection of a few points still hands the
    // whole route or segment to the command. An empty list submits a macro without parts, where
    // DeleteSelections would return early.
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdInvert));
    for (const ItemSelection& entry : selections)
        macro->Add(std::make_unique<CmdInvertOrder>(L"", this, entry.m_container));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::SetItemsMulti(const ItemSelectionList& selections, const Waypoint& values, uint32_t mask)
{
    // A mask of 0x1000 has no bit within 0xFFF and is refused. 0x1001 passes, and goes to the
    // commands whole, with its high bit still set.
    if ((mask & kPointFieldMask) == 0)
        return false;
    // front() is read only when there is exactly one selection, so an empty list takes the general
    // caption instead of reading a missing element.
    const std::wstring caption =
        selections.size() == 1
            ? StrFormat(L"Change %s%s", ElementTypeName(selections.front().m_container.GetKind()).c_str(),
                        Plural(selections.front().m_indexes.GetCount()))
            : std::wstring(L"Change multiple items");
    auto macro = std::make_unique<CmdMacro>(caption);
    for (const ItemSelection& entry : selections)
        macro->Add(
            std::make_unique<CmdSetItems>(L"", this, entry.m_container, entry.m_indexes, values, mask));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices)
{
    // Unlike SetItemsMulti, this takes its values from the elements of `source` and passes no
    // field mask.
    const std::wstring caption =
        StrFormat(L"Change %s%s", ElementTypeName(container.GetKind()).c_str(), Plural(indices.GetCount()));
    return ExecuteCommand(std::make_unique<CmdSetItems>(caption, this, container, source, indices));
}

bool CAppDoc::SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex)
{
    const std::wstring caption = StrFormat(L"Change %s", ElementTypeName(container.GetKind()).c_str());
    return ExecuteCommand(std::make_unique<CmdSetItem>(caption, this, container, index, source, sourceIndex));
}

// Every replacing edit inserts before it deletes, with the deleted indices shifted past the
// inserted elements: deleting first could empty a segment, whose removal from its track
// would leave the insert to land in a detached segment.
bool CAppDoc::LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source)
{
    // The insert below takes its position from indices.First(), which needs at least one index.
    if (indices.IsEmpty())
        return false;
    const std::wstring caption =
        StrFormat(L"Link %s%s", ElementTypeName(container.GetKind()).c_str(), Plural(indices.GetCount()));
    auto macro = std::make_unique<CmdMacro>(caption);
    // Inserting at the first index pushes every linked element back by the source's count. With
    // indices 2 and 5 and three source elements, the new ones land at 2 to 4 and the old ones are
    // deleted at 5 and 8. This relies on First() being the lowest index, as an element before it
    // would not move.
    const int inserted = static_cast<int>(source.GetCount());
    IndexSet shifted;
    for (int32_t index : indices)
        shifted.Insert(index + inserted);
    macro->Add(std::make_unique<CmdInsertItems>(L"", this, container, source, indices.First()));
    macro->Add(std::make_unique<CmdDeleteItems>(L"", this, container, shifted));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::SplitItem(const MetaItem& container, int position, const MetaItem& source)
{
    const std::wstring caption = StrFormat(L"Split %s", ElementTypeName(container.GetKind()).c_str());
    auto macro = std::make_unique<CmdMacro>(caption);
    macro->Add(std::make_unique<CmdInsertItems>(L"", this, container, source, position));
    // The element being split has moved behind its parts: with position 4 and two parts, these
    // take 4 and 5, and the old element is deleted at 6.
    macro->Add(std::make_unique<CmdDeleteItems>(L"", this, container,
                                                IndexSet(position + static_cast<int>(source.GetCount()))));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source)
{
    // A distance of 0 or 1 between the bounds takes the singular: 4 and 5 give "Change
    // Trackpoint", 4 and 6 give "Change Trackpoints".
    const bool single = last == first || last == first + 1;
    const std::wstring caption =
        StrFormat(L"Change %s%s", ElementTypeName(container.GetKind()).c_str(), single ? L"" : L"s");
    auto macro = std::make_unique<CmdMacro>(caption);
    const int inserted = static_cast<int>(source.GetCount());
    macro->Add(std::make_unique<CmdInsertItems>(L"", this, container, source, first));
    // Both bounds move by the number of inserted elements. Replacing from 4 to 6 with three
    // elements inserts at 4 and deletes with the bounds 7 and 9.
    macro->Add(
        std::make_unique<CmdDeleteItems>(L"", this, container, IndexSet(inserted + first, inserted + last)));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                          const IndexSet& sourceIndices)
{
    // The loop steps through the source indices beside the targets without checking for their end,
    // so the counts must match. Two empty sets pass and submit a macro without parts.
    if (targets.GetCount() != sourceIndices.GetCount())
        return false;
    const std::wstring caption =
        StrFormat(L"Branch %s%s", ElementTypeName(container.GetKind()).c_str(), Plural(targets.GetCount()));
    auto macro = std::make_unique<CmdMacro>(caption);
    // Each pair puts one element in the place of one, so later targets keep their indices.
    auto from = sourceIndices.begin();
    for (int32_t target : targets) {
        // With targets 2 and 5, the first source element goes in at 2, the old element moves to 3
        // and is deleted there, and the second target is still at 5. Targets and sources are
        // paired in the order in which their sets iterate.
        macro->Add(std::make_unique<CmdInsertItems>(L"", this, container, source, IndexSet(*from++), target));
        macro->Add(std::make_unique<CmdDeleteItems>(L"", this, container, IndexSet(target + 1)));
    }
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::FocusPoint(const MetaItem& item, int index)
{
    CUpdateHint hint(item, index);
    // No sender is named, so the view or pane that asked is told as well, unlike in SelectItem.
    // This is a broadcast only: no command runs and the history is untouched.
    BroadcastUpdate(nullptr, UpdateCode::FocusPoint, &hint);
    return true;
}

bool CAppDoc::ObtainElevationMulti(const ItemSelectionList& selections)
{
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdObtainElevation));
    for (const ItemSelection& entry : selections) {
        const MetaItem& item = entry.m_container;
        // The document is passed twice, once as the document the command works on and once as the
        // elevation provider it asks.
        macro->Add(std::make_unique<CmdObtainElevation>(L"", this, this, item, entry.m_indexes));
        // Smoothing takes the whole item, not indices, so it is added only when every element was
        // chosen: 100 of 100 points are smoothed after the lookup, 99 of 100 are not, as that
        // would alter a point the user left out. Waypoint lists are never smoothed.
        if (m_settings.m_ElevSmoothDownload && item.GetKind() != MetaItem::kWaypointList &&
            entry.m_indexes.GetCount() == item.GetCount())
            macro->Add(std::make_unique<CmdSmoothElevation>(L"", this, item, m_settings.m_SmoothingRadius));
    }
    // Run quietly, because the elevation lookup itself tells the user how many points stayed open;
    // the general error box would be a second message for the same failure.
    return ExecuteCommand(std::move(macro), CmdProcessor::kNoMarker, true);
}

bool CAppDoc::ObtainElevation(const MetaItem& item, const IndexSet& indices)
{
    // Going through the list form keeps the caption, the quiet run and the smoothing rule the same
    // for one item as for several.
    return ObtainElevationMulti({ItemSelection{item, indices}});
}

bool CAppDoc::ClearElevationMulti(const ItemSelectionList& selections)
{
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdClearElevation));
    for (const ItemSelection& entry : selections)
        macro->Add(std::make_unique<CmdClearElevation>(L"", this, entry.m_container, entry.m_indexes));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::ClearElevation(const MetaItem& item, const IndexSet& indices)
{
    return ClearElevationMulti({ItemSelection{item, indices}});
}

bool CAppDoc::StraightenMulti(const ItemSelectionList& selections)
{
    // Each command gets only the container, so the indices of a selection have no effect on what
    // is straightened.
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdStraighten));
    for (const ItemSelection& entry : selections)
        macro->Add(std::make_unique<CmdStraighten>(L"", this, entry.m_container));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::Straighten(const MetaItem& item)
{
    // The index 0 merely fills the selection; StraightenMulti does not read it.
    return StraightenMulti({ItemSelection{item, IndexSet(0)}});
}

bool CAppDoc::SetVisibleState(const MetaItem& item, bool visible)
{
    return ExecuteCommand(
        std::make_unique<CmdSetItemVisibleState>(L"Change Visible State", this, m_project, item, visible));
}

bool CAppDoc::ShowExclusively(const ItemSelectionList& selections)
{
    auto macro = std::make_unique<CmdMacro>(GetCommandName(kCmdShowExclusively));
    MetaItem project;
    project.SetProject(&m_project);
    // Hiding the whole project must come first: after the loop it would hide the chosen items
    // again. With no selection it is the only part, and nothing is shown afterwards. As one macro,
    // both halves are undone together.
    macro->Add(std::make_unique<CmdSetItemVisibleState>(L"", this, m_project, project, false));
    for (const ItemSelection& entry : selections)
        macro->Add(std::make_unique<CmdSetItemVisibleState>(L"", this, m_project, entry.m_container, true));
    return ExecuteCommand(std::move(macro));
}

bool CAppDoc::GetLabelsShow()
{
    // The settings getters read the live record on each call, so a caller sees a new value as soon
    // as ApplySettings has taken it.
    return m_settings.m_LabelsShow;
}

bool CAppDoc::GetDirectionalArrowsShow()
{
    return m_settings.m_DirectionalArrowsShow;
}

bool CAppDoc::GetConcatTrkSeg()
{
    return m_settings.m_ConcatTrkSeg;
}

bool CAppDoc::MakeWaypointName(std::wstring& name)
{
    return MakePointName(m_project.m_waypoints, name);
}

bool CAppDoc::MakeRouteName(std::wstring& name)
{
    const SmartArray<Route>& routes = m_project.m_routes;
    // The device traits make the name, so it follows the pattern of the current device. Numbering
    // starts at the number of routes: with two, the numbers 2, 3 and 4 are tried in turn. The
    // traits are asked at least once, even for an empty list, so they must exist.
    name = FirstFreeName(
        routes.GetCount(), [this](std::wstring& out, int n) { return m_deviceTraits->MakeRouteName(out, n); },
        [&](const std::wstring& candidate) {
            return IsNameTaken(routes, candidate,
                               [](const Route& r) -> const std::wstring& { return r.m_name; });
        });
    return true;
}

bool CAppDoc::MakeTrackName(std::wstring& name)
{
    const SmartArray<Track>& tracks = m_project.m_tracks;
    name = FirstFreeName(
        tracks.GetCount(), [this](std::wstring& out, int n) { return m_deviceTraits->MakeTrackName(out, n); },
        [&](const std::wstring& candidate) {
            return IsNameTaken(tracks, candidate,
                               [](const Track& t) -> const std::wstring& { return t.m_name; });
        });
    return true;
}

bool CAppDoc::MakePointName(const Wpts& points, std::wstring& name)
{
    // Names are compared only within `points`, so a point of one route may get a name that another
    // route or the waypoint list already uses.
    name = FirstFreeName(
        points.m_points.GetCount(),
        [this](std::wstring& out, int n) { return m_deviceTraits->MakeWaypointName(out, n); },
        [&](const std::wstring& candidate) {
            return IsNameTaken(points.m_points, candidate,
                               [](const Waypoint& p) -> const std::wstring& { return p.Name(); });
        });
    return true;
}

bool CAppDoc::SetProjectProperties(ProjectData& project, ProjectData* properties)
{
    // The command works on the project the caller passes, which need not be the document's own.
    return ExecuteCommand(std::make_unique<CmdSetProj>(L"Edit Project", this, project, properties));
}

int CAppDoc::GetMethod()
{
    return m_settings.m_Method;
}

uint32_t CAppDoc::GetDefaultWptColor()
{
    return m_settings.m_DefaultWptColor;
}

uint32_t CAppDoc::GetDefaultRouteColor()
{
    return m_settings.m_DefaultRouteColor;
}

uint32_t CAppDoc::GetDefaultTrackColor()
{
    return m_settings.m_DefaultTrackColor;
}

int CAppDoc::GetDefaultTrackLine()
{
    return m_settings.m_DefaultTrackLine;
}

int CAppDoc::GetSystemOfMeasurement()
{
    return m_settings.m_SystemOfMeasurement;
}
