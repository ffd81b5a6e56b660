/*
 * Keeps a tree of rows that mirrors the project: a root, its three lists, the routes and tracks,
 * and the segments while they are shown. Document updates arrive in OnUpdate, which changes the
 * rows at once but only marks texts and check boxes as dirty; Refresh rewrites those later, when
 * the window asks. Rows point at project objects, so Reconcile compares them with the project
 * before they are read for texts, states, sorting or CSV. Selection runs both ways through Select,
 * with a guard and a change counter that keep the window's echoes out.
 */
#include "views/tree/ProjectTree.h"

#include <algorithm>

#include "core/services/IDocCtrl.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/AscentAccumulator.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TitleTexts.h"
#include "resources/StringTable.h"
#include "views/tree/IProjectTreeObserver.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/ItemSortRecord.h"
#include "views/tree/ProjectRowFigures.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace {

constexpr int kStrSortNeedsList = 311;

// The waypoint list is missing on purpose: its points get no rows in this tree, only a count.
bool HoldsChildren(int kind)
{
    return kind == MetaItem::kRouteList || kind == MetaItem::kTrackList || kind == MetaItem::kTrack;
}

// A row counts as being within itself. A null row is within nothing, so no selection needs no
// special test.
bool IsWithin(const ProjectTreeRow* row, const ProjectTreeRow* ancestor)
{
    for (; row; row = row->parent)
        if (row == ancestor)
            return true;
    return false;
}

// Each row caches its place among its siblings for ChildIndex. After an insertion or removal at
// `from`, only the rows from there on have moved.
void Renumber(ProjectTreeRow& parent, size_t from)
{
    for (size_t i = from; i < parent.children.size(); ++i)
        parent.children[i]->position = static_cast<int>(i);
}

std::wstring RowName(const MetaItem& item)
{
    if (const Route* route = item.GetRoute())
        return route->m_name;
    if (const Track* track = item.GetTrack())
        return track->m_name;
    if (const TrkSeg* segment = item.GetTrackSegment())
        return segment->m_name.empty() ? L"Segment" : segment->m_name;
    return {};
}

std::wstring RowComment(const MetaItem& item)
{
    if (const Route* route = item.GetRoute())
        return route->m_comment;
    if (const Track* track = item.GetTrack())
        return track->m_comment;
    return {};
}

// Segments are not handled, because the callers pass the children of the route and track lists
// only.
void FeedElevations(const MetaItem& item, AscentAccumulator& accumulator)
{
    if (const Route* route = item.GetRoute())
        route->FeedElevations(accumulator);
    else if (const Track* track = item.GetTrack())
        track->FeedElevations(accumulator);
}

// A guard that counts a change of rows for as long as it lives.
class Changing {
public:
    // A counter and not a flag, so that nested changes, such as a Select inside a removal, do not
    // end the outer one early.
    explicit Changing(int& counter) : m_counter(counter) { ++m_counter; }
    ~Changing() { --m_counter; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

private:
    int& m_counter;
};

} // namespace

ProjectTree::ProjectTree(ITreeDocument& doc) : m_doc(doc) {}

// Leaves the document's views if Detach has not done so, since the document would otherwise keep a
// pointer to a destroyed view.
ProjectTree::~ProjectTree()
{
    if (m_attached)
        m_doc.RemoveView(this);
}

void ProjectTree::Attach()
{
    // If no layout could be loaded, the columns are fitted to their texts once, at the first
    // refresh.
    m_autoSizePending = !m_layout.Load();
    if (m_observer)
        m_observer->ColumnsChanged();
    // A second Attach reloads the columns and rows but does not join the document's views twice.
    if (!m_attached)
        m_doc.AddView(this);
    m_attached = true;
    // Fills the tree through the same path as a newly opened project, so the first build and later
    // ones cannot differ.
    OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
}

// The widths come from the window, which knows what the user dragged them to. The rows stay; only
// the updates end.
void ProjectTree::Detach(const std::vector<int>& headerWidths)
{
    m_layout.Save(headerWidths);
    if (m_attached)
        m_doc.RemoveView(this);
    m_attached = false;
}

// Without an observer the tree counts as visible.
bool ProjectTree::IsWindowVisible() const
{
    return !m_observer || m_observer->IsVisible();
}

// The structure follows an update immediately, while texts and boxes are only marked. Several
// updates in a row therefore cost one refresh.
void ProjectTree::OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint)
{
    switch (code) {
    case UpdateCode::ProjectReplaced:
        m_sort.Reset();
        // Must be set before Rebuild, which reads it to decide whether tracks get segment rows.
        m_segmentsHidden = m_doc.GetSettings().m_ConcatTrkSeg;
        Rebuild(true);
        InvalidateAll();
        ApplyUnits();
        break;
    // Only computed texts depend on this; rows, titles and boxes stay as they are.
    case UpdateCode::SettingsDistances:
        m_textsDirty = true;
        if (m_observer)
            m_observer->Invalidate();
        break;
    case UpdateCode::SettingsUnits:
        ApplyUnits();
        break;
    case UpdateCode::ConcatTrackSegments:
        // The cached flag is compared first, so an update without a real change leaves the rows
        // alone.
        if (m_root && m_doc.GetSettings().m_ConcatTrkSeg != m_segmentsHidden) {
            m_segmentsHidden = !m_segmentsHidden;
            // The root's children have fixed places: 0 waypoints, 1 routes, 2 tracks.
            ProjectTreeRow& tracks = *m_root->children[2];
            for (auto& track : tracks.children) {
                // With the flag set, a track's child count reads as 0, so SyncRemove takes out all
                // its segment rows; with it cleared, SyncAdd finds none present and adds them all.
                if (m_segmentsHidden)
                    SyncRemove(*track);
                else
                    SyncAdd(*track);
            }
            InvalidateAll();
        }
        break;
    case UpdateCode::SelectItem:
        if (hint)
            SelectItem(hint->GetItem());
        break;
    case UpdateCode::ProjectProperties:
        if (m_root && hint && m_root->item == hint->GetItem()) {
            // The root may have no cells yet, before the first refresh or with no columns shown,
            // so room is made for the name.
            m_root->cells.resize(std::max<size_t>(m_root->cells.size(), 1));
            m_root->cells[0] = m_doc.GetCtrl().GetProject().m_name;
            if (m_observer)
                m_observer->Invalidate();
        }
        break;
    case UpdateCode::Removed:
    case UpdateCode::Inserted:
        if (hint) {
            // The hint names the container whose children changed, not the item that came or went.
            // If it has no row, only the repaint remains.
            if (ProjectTreeRow* row = FindRowIn(m_root.get(), hint->GetItem())) {
                if (code == UpdateCode::Removed)
                    SyncRemove(*row);
                else
                    SyncAdd(*row);
            }
        }
        InvalidateAll();
        break;
    case UpdateCode::Changed:
        InvalidateAll();
        break;
    case UpdateCode::Reordered: {
        // Rebuild destroys the rows and selects the root, so the selected item is remembered by
        // value. Both steps are silent towards the other views, as the user chose nothing new.
        const MetaItem selected = GetSelectedItem();
        Rebuild(false);
        InvalidateAll();
        SelectItem(selected);
        break;
    }
    case UpdateCode::VisibleState:
        InvalidateChecks();
        break;
    case UpdateCode::MapOperationBegin:
    case UpdateCode::MapOperationEnd:
        m_enabled = code == UpdateCode::MapOperationEnd;
        if (m_observer)
            m_observer->SetEnabled(m_enabled);
        break;
    default:
        break;
    }
}

// The unit system is cached because the column table, with its titles, factors and formats, is
// chosen by it. The titles are announced first, then the texts marked.
void ProjectTree::ApplyUnits()
{
    m_systemOfMeasurement = m_doc.GetSettings().m_SystemOfMeasurement;
    if (m_observer)
        m_observer->ColumnsChanged();
    InvalidateAll();
}

void ProjectTree::InvalidateAll()
{
    m_textsDirty = true;
    m_checksDirty = true;
    if (m_observer)
        m_observer->Invalidate();
}

void ProjectTree::InvalidateChecks()
{
    m_checksDirty = true;
    if (m_observer)
        m_observer->Invalidate();
}

MetaItem ProjectTree::GetSelectedItem() const
{
    return m_selected ? m_selected->item : MetaItem();
}

// Searches depth first and stops at the first match. The cut-off by kind relies on the numbering
// in MetaItem: a container's kind must be smaller than the kinds it can hold, or whole branches
// would be skipped.
ProjectTreeRow* ProjectTree::FindRowIn(ProjectTreeRow* row, const MetaItem& item) const
{
    if (!row || item.GetKind() == MetaItem::kNone)
        return nullptr;
    if (row->item == item)
        return row;
    // Only rows of a kind that can hold the item need a look.
    if (row->GetKind() >= item.GetKind())
        return nullptr;
    for (auto& child : row->children)
        if (ProjectTreeRow* found = FindRowIn(child.get(), item))
            return found;
    return nullptr;
}

const ProjectTreeRow* ProjectTree::FindRow(const MetaItem& item) const
{
    return FindRowIn(m_root.get(), item);
}

// Returns -1 when `child` is not a direct child of `parent`; otherwise it answers from the cached
// position without a search.
int ProjectTree::ChildIndex(const ProjectTreeRow* parent, const ProjectTreeRow* child)
{
    if (!parent || !child || child->parent != parent)
        return -1;
    return child->position;
}

const ProjectTreeRow* ProjectTree::ChildAt(const MetaItem& item, int index) const
{
    const ProjectTreeRow* row = FindRow(item);
    if (!row || index < 0 || static_cast<size_t>(index) >= row->children.size())
        return nullptr;
    return row->children[static_cast<size_t>(index)].get();
}

// Discards all rows and builds them again from the project. The selection always ends on the root;
// `announceRoot` tells whether the other views hear of it.
void ProjectTree::Rebuild(bool announceRoot)
{
    ProjectData& project = m_doc.GetCtrl().GetProject();
    {
        // The block ends the count before the expansion and selection below, so only the row
        // changes themselves are covered.
        Changing changing(m_changing);
        if (m_observer)
            m_observer->BeginReset();
        // Cleared before the old rows are destroyed by the next line, as it points into them.
        m_selected = nullptr;
        m_root = std::make_unique<ProjectTreeRow>();
        // The items hold the addresses of the project's own lists, so the project must stay where
        // it is while the rows live.
        m_root->item.SetProject(&project);
        m_root->cells.assign(1, project.m_name);
        MetaItem lists[3];
        lists[0].SetWaypointList(&project.m_waypoints);
        lists[1].SetRouteList(&project.m_routes);
        lists[2].SetTrackList(&project.m_tracks);
        for (int i = 0; i < 3; ++i) {
            auto row = std::make_unique<ProjectTreeRow>();
            row->item = lists[i];
            row->parent = m_root.get();
            row->position = i;
            m_root->children.push_back(std::move(row));
        }
        // Quietly: the reset announces all rows at once.
        for (int i = 1; i < 3; ++i) {
            ProjectTreeRow& list = *m_root->children[static_cast<size_t>(i)];
            const unsigned count = ModelChildCount(list);
            for (unsigned k = 0; k < count; ++k) {
                MetaItem child;
                child.SetChild(list.item, static_cast<int>(k));
                ProjectTreeRow& row = InsertRow(list, static_cast<int>(k), child);
                for (unsigned s = 0; s < ModelChildCount(row); ++s) {
                    MetaItem segment;
                    segment.SetChild(row.item, static_cast<int>(s));
                    InsertRow(row, static_cast<int>(s), segment);
                }
            }
        }
        if (m_observer)
            m_observer->EndReset();
    }
    // Expansion waits until the reset has ended, when the window knows the new rows.
    if (m_observer) {
        m_observer->Expand(m_root.get());
        m_observer->Expand(m_root->children[1].get());
        m_observer->Expand(m_root->children[2].get());
        if (!m_segmentsHidden)
            for (auto& track : m_root->children[2]->children)
                m_observer->Expand(track.get());
    }
    Select(m_root.get(), announceRoot);
}

// Adds one row without telling the observer; the caller brackets it with a reset or an insertion.
// The position must lie between 0 and the present number of children.
ProjectTreeRow& ProjectTree::InsertRow(ProjectTreeRow& parent, int position, const MetaItem& item)
{
    auto row = std::make_unique<ProjectTreeRow>();
    row->item = item;
    row->parent = &parent;
    // A segment shows its track's box until the check boxes are refreshed.
    row->state = item.GetKind() == MetaItem::kTrackSegment && parent.state == ProjectTreeRow::kHidden
                     ? ProjectTreeRow::kHidden
                     : ProjectTreeRow::kShown;
    // The reference stays good although the vector may move its elements: the row itself is on the
    // heap, owned by a unique_ptr.
    ProjectTreeRow& added = *row;
    parent.children.insert(parent.children.begin() + position, std::move(row));
    Renumber(parent, static_cast<size_t>(position));
    return added;
}

// How many child rows the model asks for, not how many there are. Hidden segments count as 0,
// which lets the sync methods treat hiding as a removal.
unsigned ProjectTree::ModelChildCount(const ProjectTreeRow& row) const
{
    const int kind = row.GetKind();
    if (!HoldsChildren(kind) || (kind == MetaItem::kTrack && m_segmentsHidden))
        return 0;
    return row.item.GetCount();
}

// Compares the direct children only, by count and then by item in order; deeper levels need their
// own call.
bool ProjectTree::MatchesModel(const ProjectTreeRow& row) const
{
    const unsigned count = ModelChildCount(row);
    if (row.children.size() != count)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        MetaItem child;
        child.SetChild(row.item, static_cast<int>(i));
        if (!(row.children[i]->item == child))
            return false;
    }
    return true;
}

// Walks the model's children and inserts those without a row. With rows A, C and a model A, B, C,
// B is held back until C matches row 1, then goes in at 1..1 and the cursor passes on to 3. Stale
// rows must be gone beforehand: one of them would stop the cursor, and every later item would be
// added a second time.
void ProjectTree::SyncAdd(ProjectTreeRow& row)
{
    const unsigned count = ModelChildCount(row);
    if (count == 0)
        return;
    Changing changing(m_changing);
    size_t cursor = 0;
    std::vector<MetaItem> pending;
    // New rows go in runs before the existing row the walk has reached, with their own
    // children: one insertion per run.
    auto flush = [&] {
        if (pending.empty())
            return;
        // Fixed before the loop moves the cursor; the expansion below needs the start of the run
        // too.
        const int first = static_cast<int>(cursor);
        if (m_observer)
            m_observer->BeginInsertRows(&row, first, first + static_cast<int>(pending.size()) - 1);
        // Segments of a new track go in unannounced, within the insertion of their parent.
        for (const MetaItem& item : pending) {
            ProjectTreeRow& added = InsertRow(row, static_cast<int>(cursor++), item);
            for (unsigned s = 0; s < ModelChildCount(added); ++s) {
                MetaItem segment;
                segment.SetChild(added.item, static_cast<int>(s));
                InsertRow(added, static_cast<int>(s), segment);
            }
        }
        if (m_observer)
            m_observer->EndInsertRows();
        // Only after the insertion has ended does the window have rows to expand.
        if (m_observer && !m_segmentsHidden && row.GetKind() == MetaItem::kTrackList)
            for (size_t i = static_cast<size_t>(first); i < cursor; ++i)
                m_observer->Expand(row.children[i].get());
        pending.clear();
    };
    for (unsigned i = 0; i < count; ++i) {
        MetaItem child;
        child.SetChild(row.item, static_cast<int>(i));
        if (cursor < row.children.size() && row.children[cursor]->item == child) {
            flush();
            ++cursor;
        } else {
            pending.push_back(child);
        }
    }
    // Items after the last matching row are still waiting and are appended here.
    flush();
}

// Removes rows that do not match the model, one announcement per run. Rows A, B, C, D against a
// model A, D lose 1..2 in one step. An item without a row holds up the match, so the rows behind
// it go as well; SyncAdd brings them back.
void ProjectTree::SyncRemove(ProjectTreeRow& row)
{
    if (!HoldsChildren(row.GetKind()))
        return;
    Changing changing(m_changing);
    const unsigned count = ModelChildCount(row);
    unsigned i = 0;
    size_t k = 0;
    ProjectTreeRow* replacement = nullptr;
    while (k < row.children.size()) {
        MetaItem child;
        // Once the model is used up, nothing is kept and the rest of the rows form the last run.
        if (i < count)
            child.SetChild(row.item, static_cast<int>(i));
        auto keeps = [&](size_t at) { return i < count && row.children[at]->item == child; };
        if (keeps(k)) {
            ++i;
            ++k;
            continue;
        }
        size_t end = k + 1;
        while (end < row.children.size() && !keeps(end))
            ++end;
        bool selectedGoes = false;
        // The selection may also sit deeper, on a segment of a track that goes.
        for (size_t r = k; r < end; ++r)
            selectedGoes = selectedGoes || IsWithin(m_selected, row.children[r].get());
        // The replacement survives the rest of the loop: the row at `end` is one the model keeps,
        // and so is the row before `k`.
        if (selectedGoes) {
            // As a tree control does: the next row stays selected, else the one before,
            // else the parent.
            replacement = end < row.children.size() ? row.children[end].get()
                          : k > 0                   ? row.children[k - 1].get()
                                                    : &row;
            // The pointer is dropped before the erase destroys its row.
            m_selected = nullptr;
        }
        if (m_observer)
            m_observer->BeginRemoveRows(&row, static_cast<int>(k), static_cast<int>(end) - 1);
        // `k` does not advance: the row after the gap moves into this place and is tested next.
        row.children.erase(row.children.begin() + static_cast<std::ptrdiff_t>(k),
                           row.children.begin() + static_cast<std::ptrdiff_t>(end));
        // Positions are right again before the observer hears that the removal is over.
        Renumber(row, k);
        if (m_observer)
            m_observer->EndRemoveRows();
    }
    // Selected and announced only when the rows are complete, so that a view answering the change
    // sees a finished tree.
    if (replacement)
        Select(replacement, true);
}

// The one place that sets a selected row. `announce` is true when the choice starts here, and
// false when it came from the document and would only be sent back.
void ProjectTree::Select(ProjectTreeRow* row, bool announce)
{
    m_selected = row;
    if (m_observer) {
        // The window reports the selection it is told to show as if the user had made it;
        // OnUserSelect drops that report while the guard is set.
        m_guard = true;
        m_observer->ShowSelection(row);
        m_guard = false;
    }
    // A null row is announced as an empty item. The tree passes itself as the sender.
    if (announce)
        m_doc.GetCtrl().SelectItem(row ? row->item : MetaItem(), this);
}

// An item without a row clears the selection.
void ProjectTree::SelectItem(const MetaItem& item)
{
    Select(FindRowIn(m_root.get(), item), false);
}

void ProjectTree::OnUserSelect(const ProjectTreeRow* row)
{
    // Signals sent while rows come and go are side effects of the change, not choices of the user.
    if (m_guard || m_changing > 0)
        return;
    Select(Mutable(row), true);
}

void ProjectTree::ToggleVisible(const ProjectTreeRow* row)
{
    if (!row || !m_enabled)
        return;
    // A box clicked twice before a repaint must toggle from what the project holds now.
    if (m_checksDirty)
        RefreshCheckStates();
    // A mixed or hidden row becomes shown; only a fully shown one is hidden.
    const bool visible = row->state != ProjectTreeRow::kShown;
    m_doc.GetCtrl().SetVisibleState(row->item, visible);
    InvalidateChecks();
}

// Returns whether the key was used. Plain Space counts as used even with nothing selected; with
// Ctrl or Shift it is left to the caller.
bool ProjectTree::OnSpaceKey(bool ctrl, bool shift)
{
    if (ctrl || shift)
        return false;
    ToggleVisible(m_selected);
    return true;
}

std::span<const ProjectViewColumn> ProjectTree::GetColumnTable() const
{
    return GetProjectViewColumns(m_systemOfMeasurement);
}

std::wstring ProjectTree::GetColumnTitle(int position) const
{
    const int column = m_layout.ColumnAt(position);
    return column < 0 ? std::wstring() : GetColumnTable()[static_cast<size_t>(column)].title;
}

// Cells are stored by display position, so any change of the columns makes the stored texts wrong
// and they must be written again.
void ProjectTree::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    m_layout.SetColumns(columns, widths);
    if (m_observer)
        m_observer->ColumnsChanged();
    m_textsDirty = true;
    if (m_observer)
        m_observer->Invalidate();
}

void ProjectTree::AutoSizeColumns()
{
    if (m_observer)
        m_observer->AutoSizeColumns();
}

// Sorts the selected route or track list by the clicked column; any other selection only brings
// the message box.
void ProjectTree::OnHeaderClick(int position)
{
    const int column = m_layout.ColumnAt(position);
    if (column < 0)
        return;
    const int kind = m_selected ? m_selected->GetKind() : MetaItem::kNone;
    if (kind != MetaItem::kRouteList && kind != MetaItem::kTrackList) {
        m_doc.MessageBox(LoadStringResource(kStrSortNeedsList), BoxIcon::Warning);
        return;
    }
    // The order is worked out from the rows, so they must match the model first. This can remove
    // rows and move the selection, which is why it is tested again below.
    Reconcile();
    if (!m_selected || m_selected->children.size() < 2)
        return;
    // Comes after all the early returns, so a click that sorts nothing does not toggle the
    // direction.
    m_sort.ClickColumn(column);
    SortByColumn(*m_selected);
}

// Statistics and elevations both keep their default of wanted; WriteTexts narrows them to the
// shown columns, while sorting computes them all.
ProjectFigureOptions ProjectTree::FigureOptions() const
{
    const Settings& settings = m_doc.GetSettings();
    ProjectFigureOptions options;
    options.distance = GeoDistanceFunction(settings.m_Method);
    options.minMovingSpeed = settings.m_MinMovingSpeed;
    options.ascentThreshold = settings.m_AscDscThreshold;
    return options;
}

void ProjectTree::SortByColumn(const ProjectTreeRow& list)
{
    const ProjectFigureOptions options = FigureOptions();
    std::vector<ItemSortRecord> records;
    records.reserve(list.children.size());
    // Record k belongs to child k, so the positions SortOrder returns are also positions in the
    // model's list.
    for (const auto& child : list.children)
        records.push_back(ItemSortRecord::Make(RowName(child->item), RowComment(child->item),
                                               ProjectRowFigures::Compute(child->item, options)));
    // Only the project is reordered here; the rows follow through the Reordered update.
    m_doc.GetCtrl().ReorderItems(list.item, SortOrder(records, m_sort));
}

// Brings the rows in line with the project, whatever the updates reported. Removal comes first
// because SyncAdd cannot step over a stale row. The tracks are compared one by one after their
// list, so that only tracks still in the project are asked for their segments.
void ProjectTree::Reconcile()
{
    if (!m_root)
        return;
    // Rows of items an update never told of would name objects that are gone.
    for (int i = 1; i < 3; ++i) {
        ProjectTreeRow& list = *m_root->children[static_cast<size_t>(i)];
        if (!MatchesModel(list)) {
            SyncRemove(list);
            SyncAdd(list);
        }
        if (i == 2 && !m_segmentsHidden)
            for (auto& track : list.children)
                if (!MatchesModel(*track)) {
                    SyncRemove(*track);
                    SyncAdd(*track);
                }
    }
}

// The answer tells whether anything was dirty on entry, so it is read before the two refreshes
// clear the flags.
bool ProjectTree::Refresh()
{
    const bool dirty = IsDirty();
    if (m_textsDirty)
        RefreshTexts();
    if (m_checksDirty)
        RefreshCheckStates();
    return dirty;
}

void ProjectTree::RefreshTexts()
{
    // Without rows the texts stay marked, and the next refresh after a build writes them.
    if (!m_root)
        return;
    Reconcile();
    WriteTexts(nullptr);
    m_textsDirty = false;
    // At the first fill, so that the lists' names show whole from the first start; the
    // fit keeps the default width as the least, which leaves room for a file's values.
    if (m_autoSizePending && m_observer) {
        // After the texts, since the widths are measured on them. Without an observer the request
        // stays pending.
        m_observer->AutoSizeColumns();
        m_autoSizePending = false;
    }
}

void ProjectTree::RefreshCheckStates()
{
    Reconcile();
    if (m_root)
        RefreshStates(*m_root);
    m_checksDirty = false;
}

// Works from the leaves up: the first child sets the state and any different one makes it mixed.
// Shown, hidden, hidden goes shown, mixed, and stays mixed. A list without children counts as
// shown. Routes, tracks and the waypoint list then put their own flag in place of this.
int ProjectTree::RefreshStates(ProjectTreeRow& row)
{
    int state = ProjectTreeRow::kShown;
    for (size_t i = 0; i < row.children.size(); ++i) {
        const int child = RefreshStates(*row.children[i]);
        state = i == 0 || child == state ? child : ProjectTreeRow::kMixed;
    }
    auto shown = [](bool visible) { return visible ? ProjectTreeRow::kShown : ProjectTreeRow::kHidden; };
    const MetaItem& item = row.item;
    switch (item.GetKind()) {
    case MetaItem::kWaypointList:
        state = shown(item.GetWaypointList()->m_visible);
        break;
    case MetaItem::kRoute:
        state = shown(item.GetRoute()->m_visible);
        break;
    case MetaItem::kTrack:
        state = shown(item.GetTrack()->m_visible);
        break;
    case MetaItem::kTrackSegment:
        // A segment has no flag of its own in this tree and follows its track.
        state = shown(item.GetParent()->m_visible);
        break;
    default:
        break;
    }
    row.state = state;
    return state;
}

// Writes the same rows as the window shows, in the displayed columns, but computes them anew. The
// stored cells and the dirty flags are left alone.
std::wstring ProjectTree::MakeCsvText(const std::wstring& decimalSeparator)
{
    if (!m_root)
        return {};
    Reconcile();
    SeparatedTextBuffer buffer(SeparatedTextBuffer::ExpandSeparator(m_doc.GetSettings().m_CopyCsvSeparator),
                               decimalSeparator);
    std::vector<std::wstring> titles;
    for (int position = 0; position < m_layout.GetCount(); ++position)
        titles.push_back(GetColumnTitle(position));
    buffer.AddHeader(titles);
    WriteTexts(&buffer);
    return buffer.GetText();
}

// Fills every row's cells, or with `csv` given adds fields to the buffer and leaves the cells as
// they are. The lists must already match the project, as the callers ensure through Reconcile.
void ProjectTree::WriteTexts(SeparatedTextBuffer* csv)
{
    const std::vector<int>& columns = m_layout.GetColumns();
    const std::span<const ProjectViewColumn> table = GetColumnTable();
    ProjectFigureOptions options = FigureOptions();
    // Both switched off, then on again if a shown column needs them. With only name, comment and
    // count shown, no item is measured at all.
    options.statistics = options.elevations = false;
    for (int column : columns) {
        const ProjectColumnKind kind = GetProjectColumnKind(column);
        options.elevations = options.elevations || kind == ProjectColumnKind::Elevation;
        options.statistics = options.statistics ||
                             (kind != ProjectColumnKind::Name && kind != ProjectColumnKind::Comment &&
                              kind != ProjectColumnKind::PointCount && kind != ProjectColumnKind::Elevation);
    }

    // Asks for one text per shown column in display order; the row's address tells the buffer
    // which fields belong together.
    auto put = [&](ProjectTreeRow& row, auto textOf) {
        if (!csv)
            row.cells.resize(columns.size());
        for (size_t position = 0; position < columns.size(); ++position) {
            std::wstring text = textOf(columns[position]);
            if (csv)
                csv->AddField(&row, text, columns[position] >= 2);
            else
                row.cells[position] = std::move(text);
        }
    };
    auto itemText = [&](const MetaItem& item, const ProjectRowFigures& figures, int column) -> std::wstring {
        if (column == 0)
            return RowName(item);
        if (column == 1)
            return item.GetKind() == MetaItem::kTrackSegment ? std::wstring()
                                                             : FlattenLinesToString(RowComment(item));
        return ProjectCellText(column, table[static_cast<size_t>(column)], figures, false);
    };

    // The project's own row gets its name in the first displayed cell and is not part of the CSV
    // text.
    if (!csv) {
        m_root->cells.assign(columns.size(), std::wstring());
        if (!m_root->cells.empty())
            m_root->cells[0] = m_doc.GetCtrl().GetProject().m_name;
    }
    ProjectTreeRow& waypoints = *m_root->children[0];
    const unsigned waypointCount = waypoints.item.GetCount();
    put(waypoints, [&](int column) {
        return column == 0   ? std::wstring(L"Waypoints")
               : column == 2 ? StrFormat(L"%u", waypointCount)
                             : std::wstring();
    });

    for (int i = 1; i < 3; ++i) {
        ProjectTreeRow& list = *m_root->children[static_cast<size_t>(i)];
        std::vector<ProjectRowFigures> figures;
        figures.reserve(list.children.size());
        // A track whose segment rows are shown takes its statistics from theirs.
        std::vector<std::vector<ProjectRowFigures>> segmentFigures(list.children.size());
        ProjectRowFigures sum;
        AscentAccumulator accumulator(options.ascentThreshold);
        // The figures of all items are gathered before any text is written, because the list's row
        // shows their sum and in the CSV text comes ahead of them.
        for (size_t k = 0; k < list.children.size(); ++k) {
            const ProjectTreeRow& child = *list.children[k];
            for (const auto& segment : child.children)
                segmentFigures[k].push_back(ProjectRowFigures::Compute(segment->item, options));
            // Segment figures serve twice, for the segment rows and for their track, so the
            // distances inside segments are measured once.
            figures.push_back(child.children.empty()
                                  ? ProjectRowFigures::Compute(child.item, options)
                                  : ProjectRowFigures::ComputeTrack(child.item, segmentFigures[k], options));
            sum.stats.Add(figures.back().stats);
            sum.points += figures.back().points;
            // One accumulator runs through the whole list and is read after the loop. Restart
            // parts the items, so that the step from the end of one to the start of the next is no
            // climb.
            if (options.elevations) {
                accumulator.Restart();
                FeedElevations(child.item, accumulator);
            }
        }
        sum.ascent = accumulator.GetAscent();
        sum.descent = accumulator.GetDescent();
        const auto count = static_cast<unsigned>(list.children.size());
        // True as the last argument keeps speeds and paces out of the list's row.
        put(list, [&](int column) {
            if (column == 0)
                return StrFormat(i == 1 ? L"Routes (%u)" : L"Tracks (%u)", count);
            if (column == 1)
                return std::wstring();
            return ProjectCellText(column, table[static_cast<size_t>(column)], sum, true);
        });
        // Each track is followed directly by its segments, which gives the CSV lines the order of
        // the tree.
        for (size_t k = 0; k < list.children.size(); ++k) {
            ProjectTreeRow& row = *list.children[k];
            put(row, [&](int column) { return itemText(row.item, figures[k], column); });
            for (size_t s = 0; s < row.children.size(); ++s) {
                ProjectTreeRow& segment = *row.children[s];
                put(segment,
                    [&](int column) { return itemText(segment.item, segmentFigures[k][s], column); });
            }
        }
    }
}
