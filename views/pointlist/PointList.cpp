/*
 * Turns the selected project item into numbered rows of points and produces the cells, selection
 * and focus that a window shows for them. Document broadcasts enter through OnUpdate, which picks
 * the item; Reload then clears the row state and RebuildSeries fills m_series, from which
 * ColumnText formats cells on demand. User actions run the other way and leave as focus broadcasts
 * or as a reorder request to the document. Selection flags, m_focused and m_mark are row numbers,
 * so they are cleared or trimmed when rows go. Attach starts the updates; Detach or the destructor
 * ends them. The observer may be null.
 */
#include "views/pointlist/PointList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <numeric>

#include "core/services/IDocCtrl.h"
#include "core/services/UpdateHint.h"
#include "model/geo/FormatLatLon.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TimeTexts.h"
#include "model/text/TitleTexts.h"
#include "platform/gui/MessageBox.h"
#include "views/pointlist/IPointListDocument.h"
#include "views/pointlist/IPointListObserver.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace {

// A track is left out because its points lie in its segments; OnUpdate accepts one separately,
// when the settings join the segments.
bool IsPointListKind(int kind)
{
    return kind == MetaItem::kWaypointList || kind == MetaItem::kRoute || kind == MetaItem::kTrackSegment;
}

// Columns whose Ctrl-click compares texts, empty ones included.
bool ComparesTexts(int column)
{
    return column == kPtsColumnName || column == kPtsColumnComment || column == kPtsColumnTemperature;
}

// The decimals of a value column's "%.Nlf" ("%.lf" has none).
int FormatDecimals(const wchar_t* format)
{
    // Digits after the first dot are accumulated, so "%.2lf" gives 2 and "%.10lf" gives 10. A null
    // format or one without a dot gives 0.
    int decimals = 0;
    if (const wchar_t* dot = format ? std::wcschr(format, L'.') : nullptr)
        for (const wchar_t* p = dot + 1; *p >= L'0' && *p <= L'9'; ++p)
            decimals = decimals * 10 + (*p - L'0');
    return decimals;
}

} // namespace

PointList::PointList(ITreeDocument& doc, IPointListDocument& extras) : m_doc(doc), m_extras(extras) {}

// Leaves the document if Detach was not called before. The column layout is not saved on this
// path, as the header widths are known to the window and arrive through Detach.
PointList::~PointList()
{
    if (m_attached)
        m_doc.RemoveView(this);
}

// The layout and the unit system must be in place before ColumnsChanged, because the observer may
// ask for titles at once and GetColumnTitle reads both.
void PointList::Attach()
{
    m_layout.Load();
    m_systemOfMeasurement = m_doc.GetSettings().m_SystemOfMeasurement == 1 ? 1 : 0;
    m_doc.AddView(this);
    m_attached = true;
    if (m_observer)
        m_observer->ColumnsChanged();
    Reload();
}

// A second call returns early, so the layout is not saved again and the view is not removed twice.
// Clearing m_attached also makes the destructor skip its own removal.
void PointList::Detach(const std::vector<int>& headerWidths)
{
    if (!m_attached)
        return;
    m_layout.Save(headerWidths);
    m_doc.RemoveView(this);
    m_attached = false;
}

bool PointList::IsWindowVisible() const
{
    return true;
}

std::span<const PtsViewColumn> PointList::GetColumnTable() const
{
    return GetPtsViewColumns(m_systemOfMeasurement);
}

// Maps the shown position to a column number first, since the user's layout may hide or reorder
// columns. A position without a column gives an empty title.
std::wstring PointList::GetColumnTitle(int position) const
{
    const int column = m_layout.ColumnAt(position);
    return column < 0 ? std::wstring() : GetColumnTable()[static_cast<size_t>(column)].title;
}

// Null widths mean that the caller has none to impose, so the observer is asked to size the
// columns itself, after it has learned of the new set.
void PointList::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    m_layout.SetColumns(columns, widths);
    if (m_observer) {
        m_observer->ColumnsChanged();
        if (!widths)
            m_observer->AutoSizeColumns();
        m_observer->Invalidate();
    }
}

// Null for a row outside the list. The pointer belongs to the document's data and should not be
// kept across a rebuild.
const Waypoint* PointList::GetPoint(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    return m_series.GetRecord(static_cast<unsigned>(row)).m_point;
}

// Gives -1 when symbols are switched off or the row does not exist.
int PointList::GetSymbol(int row) const
{
    const Waypoint* point = m_showSymbols ? GetPoint(row) : nullptr;
    return point ? point->Symbol() : -1;
}

// Finds the item that directly holds the row's point and the index within it. In a joined track
// that is a segment and an index inside the segment, not the row number.
bool PointList::GetRowPoint(int row, MetaItem& container, int& index) const
{
    return m_series.GetPointItem(row, container, index);
}

void PointList::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    const MetaItem none;
    const MetaItem& item = hint ? hint->GetItem() : none;
    switch (code) {
    case UpdateCode::ProjectReplaced:
        // Both remembered items refer to the old project and must be gone before Reload, which
        // would otherwise build rows from m_current. The units follow because the settings may
        // have come with the new project.
        m_sort.Reset();
        m_current.Clear();
        m_lastSelected.Clear();
        Reload();
        ApplyUnits();
        break;
    case UpdateCode::SettingsDistances:
        // Distances affect computed values but not which points are listed, so rows, selection and
        // focus can stay.
        ApplySettingsToSeries();
        break;
    case UpdateCode::SettingsMapItems:
        // A full reload is needed because m_showSymbols is decided there. It also drops the
        // selection and the focus.
        Reload();
        break;
    case UpdateCode::SettingsUnits:
        ApplyUnits();
        break;
    case UpdateCode::ConcatTrackSegments: {
        const bool hidden = m_doc.GetSettings().m_ConcatTrkSeg;
        // A track can be shown as one list while its segments are joined. When joining is switched
        // off, the shown track is dropped; when it is switched on, a track selected earlier but
        // not shown takes its place. A shown segment stays in either case.
        if (m_current.GetKind() == MetaItem::kTrack) {
            if (!hidden)
                ClearAndReload();
        } else if (m_current.GetKind() != MetaItem::kTrackSegment &&
                   m_lastSelected.GetKind() == MetaItem::kTrack && hidden) {
            m_current = m_lastSelected;
            Reload();
        }
        break;
    }
    case UpdateCode::SelectItem: {
        // Remembered even when the item cannot be listed, so that ConcatTrackSegments can later
        // show a track that was selected while its segments were separate.
        m_lastSelected = item;
        if (item == m_current)
            break;
        if (IsPointListKind(item.GetKind()) ||
            (item.GetKind() == MetaItem::kTrack && m_doc.GetSettings().m_ConcatTrkSeg))
            m_current = item;
        else
            m_current.Clear();
        Reload();
        // Reload broadcasts through RebuildSeries, but not when m_current was cleared. This call
        // makes sure that the old focus is withdrawn in that case too.
        BroadcastFocus(-1);
        break;
    }
    case UpdateCode::Removed:
    case UpdateCode::Inserted:
    case UpdateCode::Reordered:
        // The item here is the container whose children changed. It may be the shown item or lie
        // inside it, such as one segment of a joined track.
        if (m_current.GetKind() != MetaItem::kNone && IsCurrentOrIn(item))
            RebuildSeries();
        break;
    case UpdateCode::Removing: {
        // Here the item is a container above the shown one, and the hint lists which of its
        // children are going. Without a hint there is nothing to compare.
        if (m_current.GetKind() == MetaItem::kNone || !m_current.IsChildOf(item) || !hint)
            break;
        for (int index : hint->GetIndices()) {
            MetaItem child;
            child.SetChild(item, index);
            // The shown item goes either directly or with its track. If segment 0 of track 2 is
            // shown and the track list announces index 2, the child equals the segment's parent
            // and the list is emptied, which drops the point pointers in the series.
            if (child == m_current ||
                (m_current.GetKind() == MetaItem::kTrackSegment && child.GetKind() == MetaItem::kTrack &&
                 child.GetTrack() == m_current.GetParent())) {
                m_current.Clear();
                Reload();
                BroadcastFocus(-1);
                break;
            }
        }
        break;
    }
    case UpdateCode::Changed:
        // Points changed in place: the computed channels (elevation, elapsed time, …) are
        // stale, not only the painted rows.
        if (m_current.GetKind() != MetaItem::kNone && IsCurrentOrIn(item)) {
            ApplySettingsToSeries();
            // Sends the focused point again so that other views can take up its new values. With
            // no focus, m_focused is -1 and the empty item goes out.
            BroadcastFocus(m_focused);
        }
        break;
    case kFocusCode:
        // The list's own broadcasts are ignored here. Otherwise a focus set by the user would
        // return and replace a multiple selection with one row.
        if (!sender.Is(this) && hint)
            FocusFromOutside(*hint);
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

// True for the shown item and for items below it, not for those above it.
bool PointList::IsCurrentOrIn(const MetaItem& item) const
{
    return item == m_current || item.IsChildOf(m_current);
}

void PointList::ClearAndReload()
{
    m_current.Clear();
    Reload();
}

// Shows the item without checking its kind and without recording it as the last selected one.
void PointList::SetCurrent(const MetaItem& item)
{
    m_current = item;
    Reload();
}

// Empties the row state first and tells the observer about zero rows, then builds the new rows if
// there is an item. Since RebuildSeries then starts from zero, it reports whatever rows it finds
// as added. m_waypointList and m_showSymbols are derived from m_current here, so a change of
// m_current must be followed by this call.
void PointList::Reload()
{
    m_waypointList = m_current.GetKind() == MetaItem::kWaypointList;
    m_focused = -1;
    m_mark = -1;
    m_series.Reset();
    m_selected.clear();
    m_selectedCount = 0;
    if (m_observer)
        m_observer->RowCountChanged(0, true);
    const bool any = m_current.GetKind() != MetaItem::kNone;
    m_enabled = any;
    m_showSymbols = any && m_doc.GetSettings().m_SymbolsShow &&
                    (m_waypointList || m_current.GetKind() == MetaItem::kRoute);
    if (m_observer) {
        m_observer->SetEnabled(m_enabled);
        m_observer->ImagesChanged();
    }
    if (any)
        RebuildSeries();
}

// Builds the rows anew while keeping the selection flags by row number. The observer hears of a
// count change before it is asked to redraw, so that it does not ask for rows that are gone.
void PointList::RebuildSeries()
{
    const Settings& settings = m_doc.GetSettings();
    const int before = GetRowCount();
    m_series.Build(m_current, settings.m_Method, settings.m_ConcatTrkSeg, settings.m_AscDscThreshold, 0);
    m_textsDirty = false;
    const int count = GetRowCount();
    if (count != before) {
        m_selected.resize(static_cast<size_t>(count), 0);
        // Shrinking may cut off selected rows, so the count is taken again. With rows 1 and 4 of
        // five selected, a cut to four rows leaves a count of 1. Added rows start unselected.
        m_selectedCount = static_cast<int>(std::count(m_selected.begin(), m_selected.end(), 1));
        if (m_observer)
            m_observer->RowCountChanged(count, false);
    }
    // After the list shrinks, a focus or mark beyond the last row would point at nothing. With no
    // rows left, row 0 is dropped as well.
    if (m_focused >= count)
        m_focused = -1;
    if (m_mark >= count)
        m_mark = -1;
    if (m_observer)
        m_observer->Invalidate();
    BroadcastFocus(-1);
}

// Hands the calculation settings to the existing series without rebuilding it, so row numbers,
// selection and focus stay valid.
void PointList::ApplySettingsToSeries()
{
    const Settings& settings = m_doc.GetSettings();
    m_series.SetParameters(settings.m_Method, settings.m_ConcatTrkSeg, settings.m_AscDscThreshold, 0);
    m_textsDirty = false;
    if (m_observer)
        m_observer->Invalidate();
}

// Compares the settings with those the series was computed with and recomputes if they differ or
// if m_textsDirty is set. When nothing changed it costs a few comparisons, so it can be called
// often.
void PointList::Refresh()
{
    const Settings& settings = m_doc.GetSettings();
    if (m_textsDirty || settings.m_Method != m_series.GetMethod() ||
        settings.m_ConcatTrkSeg != m_series.GetSegmentsJoined() ||
        settings.m_AscDscThreshold != m_series.GetAscentThreshold())
        ApplySettingsToSeries();
}

// The series needs no recomputation: its values are unit-neutral and get the column's factor and
// format when the text is made. Switching the column table is enough.
void PointList::ApplyUnits()
{
    m_systemOfMeasurement = m_doc.GetSettings().m_SystemOfMeasurement == 1 ? 1 : 0;
    if (m_observer) {
        m_observer->ColumnsChanged();
        m_observer->Invalidate();
    }
}

std::wstring PointList::CellText(int row, int position)
{
    return ColumnText(row, m_layout.ColumnAt(position));
}

// Formats one cell for the column number, not for its shown position. An unknown row or column, a
// value that is missing and a column that does not apply to waypoints all give an empty text,
// which SelectEmpty relies on.
std::wstring PointList::ColumnText(int row, int column)
{
    if (column < 0 || column >= kPtsViewColumnCount || row < 0 || row >= GetRowCount())
        return {};
    const PtsViewColumn& c = GetColumnTable()[static_cast<size_t>(column)];
    if (!c.forWaypoints && m_waypointList)
        return {};
    const PointSeries::Record& record = m_series.GetRecord(static_cast<unsigned>(row));
    const Waypoint& point = *record.m_point;
    const Settings& settings = m_doc.GetSettings();
    // Computes the channel on request, so the cells that read the point directly do not cause any
    // series calculation.
    const auto value = [&]() {
        m_series.ComputeChannel(c.channel);
        return m_series.GetValue(static_cast<unsigned>(row), c.channel);
    };
    switch (c.kind) {
    case PtsCellKind::RowNumber:
        // Rows of a joined track with several segments also show where the point lies: row 12 that
        // is point 3 of segment 1 reads "12 [1,3]".
        if (m_current.GetKind() == MetaItem::kTrack && m_current.GetCount() > 1)
            return StrFormat(L"%i [%i,%i]", row, record.m_segment, record.m_index);
        return StrFormat(L"%i", row);
    case PtsCellKind::Name:
        return point.Name();
    case PtsCellKind::Comment:
        return FlattenLinesToString(point.Comment());
    case PtsCellKind::Latitude:
        return FormatLatitude(point.m_lat, point.m_lon, settings.m_UnitsLatFormat);
    case PtsCellKind::Longitude:
        return FormatLongitude(point.m_lat, point.m_lon, settings.m_UnitsLonFormat);
    case PtsCellKind::Value: {
        const double v = value();
        return HasValue(v) ? StrFormat(c.format, c.factor * v) : std::wstring();
    }
    case PtsCellKind::Pace: {
        const double v = value();
        // Pace is the inverse of speed, so a zero value would divide by zero and leaves the cell
        // empty.
        return HasValue(v) && v != 0 ? FormatDurationString(c.factor / v, 1) : std::wstring();
    }
    case PtsCellKind::Elapsed: {
        const double v = value();
        return HasValue(v) ? FormatDurationString(v, 1) : std::wstring();
    }
    case PtsCellKind::DateTime:
        return point.HasTime() ? FormatDateTimeString(point.m_time) : std::wstring();
    case PtsCellKind::Temperature: {
        const double v = value();
        if (!HasValue(v))
            return {};
        // A factor of 0 in the column table marks Fahrenheit and is not used as a multiplier: 20
        // degrees become 20 * 9 / 5 + 32 = 68. Other factors leave the value in Celsius.
        return StrFormat(c.format, c.factor == 0 ? v * 9 / 5 + 32 : v);
    }
    }
    return {};
}

bool PointList::IsSelected(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_selected.size() && m_selected[static_cast<size_t>(row)];
}

// Returns early if the row already has the wanted state, which keeps m_selectedCount equal to the
// number of set flags. The observer is not told; the caller does that once after its last change.
void PointList::SetSelected(int row, bool selected)
{
    if (row < 0 || static_cast<size_t>(row) >= m_selected.size() || IsSelected(row) == selected)
        return;
    m_selected[static_cast<size_t>(row)] = selected ? 1 : 0;
    m_selectedCount += selected ? 1 : -1;
}

void PointList::SelectAll()
{
    std::fill(m_selected.begin(), m_selected.end(), 1);
    m_selectedCount = static_cast<int>(m_selected.size());
    NotifySelection();
}

void PointList::ClearSelection()
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    NotifySelection();
}

void PointList::ToggleSelection()
{
    for (char& s : m_selected)
        s = s ? 0 : 1;
    // The selected and unselected rows swap, so 3 of 10 selected become 7 without counting again.
    m_selectedCount = static_cast<int>(m_selected.size()) - m_selectedCount;
    NotifySelection();
}

std::vector<int> PointList::SelectedRows() const
{
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(m_selectedCount));
    for (size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            rows.push_back(static_cast<int>(i));
    return rows;
}

void PointList::NotifySelection()
{
    if (m_observer)
        m_observer->SelectionChanged();
}

// Takes over the window's current row; -1 means none. Reports of the row that already has the
// focus end here, which stops the echo when ShowRow moves the window.
void PointList::OnUserFocus(int row)
{
    if (row < -1 || row >= GetRowCount() || row == m_focused)
        return;
    m_focused = row;
    // Losing the focus keeps the mark, so a later Ctrl-click on a header still knows the row it
    // last reached. It also sends no broadcast.
    if (row >= 0)
        m_mark = row;
    if (!m_guard && row >= 0)
        BroadcastFocus(row);
}

void PointList::BroadcastFocus(int row)
{
    MetaItem container;
    int index = -1;
    // A negative row and a failed lookup both send an empty item with index -1, which tells the
    // other views that no point has the focus.
    if (row < 0 || !GetRowPoint(row, container, index)) {
        container.Clear();
        index = -1;
    }
    CUpdateHint hint(container, index);
    m_extras.BroadcastUpdate(this, kFocusCode, &hint);
}

// Follows a focus set by another view: the point's row becomes the whole selection and the current
// row. A point that is not in the shown item is ignored and leaves the selection alone. Nothing is
// broadcast back.
void PointList::FocusFromOutside(const CUpdateHint& hint)
{
    const MetaItem& item = hint.GetItem();
    if (m_current.GetKind() == MetaItem::kNone || !IsCurrentOrIn(item) || !IsPointListKind(item.GetKind()))
        return;
    const Wpts* points = item.GetPointList();
    const int index = hint.GetIndex();
    if (!points || index < 0 || static_cast<unsigned>(index) >= points->m_points.GetCount())
        return;
    // The hint's index counts within its own container, so the row is found by the point itself.
    // In a joined track with segments of 100 and 50 points, index 5 of the second segment is row
    // 105.
    const int row = m_series.IndexOfPoint(points->m_points.GetAt(static_cast<size_t>(index)));
    if (row < 0)
        return;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    SetSelected(row, true);
    // While the window mirrors the new selection, it may report intermediate rows to OnUserFocus.
    // The guard keeps those from being broadcast as the user's own.
    m_guard = true;
    m_focused = row;
    m_mark = row;
    if (m_observer) {
        m_observer->SelectionChanged();
        m_observer->ShowRow(row);
    }
    m_guard = false;
}

// Makes the row the single selected and current one and announces it. Focus and mark are set
// before the observer is called, so its echo is recognised as already known.
void PointList::ShowRow(int row)
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    SetSelected(row, true);
    m_mark = row;
    m_focused = row;
    if (m_observer) {
        m_observer->SelectionChanged();
        m_observer->ShowRow(row);
    }
    BroadcastFocus(row);
}

void PointList::OnHeaderClick(int position, bool ctrl, bool shift)
{
    const int column = m_layout.ColumnAt(position);
    if (column < 0 || !m_enabled)
        return;
    // Shift is tested first, so Ctrl with Shift adds the empty cells' rows to the selection
    // instead of looking for an extreme.
    if (shift) {
        SelectEmpty(column, ctrl);
        return;
    }
    if (ctrl) {
        SelectExtreme(column);
        return;
    }
    SortByColumn(column);
}

// Computes a permutation of the waypoints and lets the document carry it out. The rows here do not
// move; they are rebuilt when the document reports Reordered.
void PointList::SortByColumn(int column)
{
    if (!m_waypointList) {
        m_doc.MessageBox(L"Sort can only be applied to waypoints.", BoxIcon::Warning);
        return;
    }
    const unsigned n = m_series.GetRecordCount();
    if (n < 2)
        return;
    // Comes after the early returns, so a refused or pointless click does not change the
    // remembered column and direction.
    m_sort.ClickColumn(column);
    // Each place holds the old index of the waypoint that belongs there, starting from the present
    // order.
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    const auto point = [&](uint32_t i) -> const Waypoint& { return *m_series.GetRecord(i).m_point; };
    const auto sortBy = [&](auto key) {
        const bool descending = m_sort.descending;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            // Descending swaps the operands instead of reversing the result, so equal keys keep
            // their order. Keys 3, 1, 3 give the order 0, 2, 1; a reversed ascending sort would
            // give 2, 0, 1.
            return descending ? key(point(b)) < key(point(a)) : key(point(a)) < key(point(b));
        });
    };
    switch (column) {
    case kPtsColumnNumber:
        // Compared as a signed 16-bit number: a stored 65535 counts as -1 and sorts before 0.
        sortBy([](const Waypoint& p) { return static_cast<int16_t>(p.Symbol()); });
        break;
    case kPtsColumnName:
        // The explicit return type keeps a reference; without it the lambda would copy the string
        // for each comparison.
        sortBy([](const Waypoint& p) -> const std::wstring& { return p.Name(); });
        break;
    case kPtsColumnComment:
        sortBy([](const Waypoint& p) -> const std::wstring& { return p.Comment(); });
        break;
    case kPtsColumnLatitude:
        sortBy([](const Waypoint& p) { return p.m_lat; });
        break;
    case kPtsColumnLongitude:
        sortBy([](const Waypoint& p) { return p.m_lon; });
        break;
    case kPtsColumnElevation:
        sortBy([](const Waypoint& p) { return p.m_ele; });
        break;
    case kPtsColumnTime:
        sortBy([](const Waypoint& p) { return static_cast<int64_t>(p.m_time); });
        break;
    case kPtsColumnHeartRate:
        sortBy([](const Waypoint& p) { return static_cast<int16_t>(p.m_heartRate); });
        break;
    case kPtsColumnCadence:
        sortBy([](const Waypoint& p) { return static_cast<int16_t>(p.m_cadence); });
        break;
    case kPtsColumnPower:
        sortBy([](const Waypoint& p) { return static_cast<int16_t>(p.m_power); });
        break;
    default:
        break;
    }
    m_doc.GetCtrl().ReorderItems(m_current, order);
}

// Jumps to the row with the smallest value, or to the one with the largest if the mark is already
// on the smallest. Because ShowRow moves the mark, repeated clicks go back and forth. Columns
// without usable values change nothing.
void PointList::SelectExtreme(int column)
{
    const int n = GetRowCount();
    if (n == 0)
        return;
    int minRow = -1;
    int maxRow = -1;
    if (column == kPtsColumnNumber) {
        minRow = 0;
        maxRow = n - 1;
    } else if (ComparesTexts(column) || column == kPtsColumnTime) {
        std::wstring lo;
        std::wstring hi;
        for (int row = 0; row < n; ++row) {
            std::wstring text = ColumnText(row, column);
            // Points without a time have no place in the order. In the other text columns an empty
            // cell takes part and is the smallest.
            if (column == kPtsColumnTime && text.empty())
                continue;
            if (minRow < 0 || text < lo) {
                lo = text;
                minRow = row;
            }
            // Among equal texts the first row is the minimum and the last row the maximum, so the
            // names A, B, B give rows 0 and 2. The numeric comparison below keeps the first row
            // for both.
            if (maxRow < 0 || text >= hi) {
                hi = std::move(text);
                maxRow = row;
            }
        }
    } else {
        double lo = 0;
        double hi = 0;
        const auto take = [&](int row, double v) {
            if (minRow < 0 || v < lo) {
                lo = v;
                minRow = row;
            }
            if (maxRow < 0 || v > hi) {
                hi = v;
                maxRow = row;
            }
        };
        const PtsViewColumn& c = GetColumnTable()[static_cast<size_t>(column)];
        if (c.kind == PtsCellKind::Latitude || c.kind == PtsCellKind::Longitude) {
            // The user's coordinate format decides whether the text is a number at all.
            for (int row = 0; row < n; ++row) {
                double v = 0;
                if (ParseDouble(ColumnText(row, column), v))
                    take(row, v);
            }
        } else if (c.forWaypoints || !m_waypointList) {
            // The values as the cells show them, without writing the texts: a Ctrl-click
            // on a long track would spend its time formatting. Durations compare by their
            // seconds: as texts, "100:00:00.0" would come before "99:59:59.0".
            m_series.ComputeChannel(c.channel);
            const int decimals = FormatDecimals(c.format);
            for (int row = 0; row < n; ++row) {
                double v = m_series.GetValue(static_cast<unsigned>(row), c.channel);
                if (!HasValue(v))
                    continue;
                if (c.kind == PtsCellKind::Pace) {
                    if (v == 0)
                        continue;
                    v = c.factor / v;
                } else if (c.kind == PtsCellKind::Value) {
                    v = c.factor * v;
                    if (!std::isfinite(v))
                        continue; // "nan" and "inf" read as no number
                    // Rounding makes values that look alike in the table count as equal, so the
                    // first such row wins: with two decimals, 12.341 and 12.344 are both 12.34.
                    v = RoundFixed(v, decimals);
                }
                take(row, v);
            }
        }
    }
    // With the minimum in row 3 and the maximum in row 8, a mark on row 5 leads to 3, the next
    // click to 8 and the one after that to 3 again. If both are the marked row, there is nowhere
    // to go.
    int found = minRow;
    if (found >= 0 && found == m_mark)
        found = maxRow == m_mark ? -1 : maxRow;
    if (found < 0)
        return;
    ShowRow(found);
}

// Selects the rows whose cell in this column is empty, in addition to the present selection if
// `add` is set. In a waypoint list, a column that does not apply to waypoints is empty throughout,
// so all rows are selected.
void PointList::SelectEmpty(int column, bool add)
{
    if (!add)
        std::fill(m_selected.begin(), m_selected.end(), 0);
    if (!add)
        m_selectedCount = 0;
    const int n = GetRowCount();
    for (int row = 0; row < n; ++row)
        if (ColumnText(row, column).empty())
            SetSelected(row, true);
    NotifySelection();
}

// Groups the selected rows by the item that holds their points, in the order in which the
// containers first appear. Rows from two segments of a joined track thus give two entries with
// indexes local to their segments.
ItemSelectionList PointList::BuildSelection() const
{
    ItemSelectionList list;
    for (size_t row = 0; row < m_selected.size(); ++row) {
        if (!m_selected[row])
            continue;
        MetaItem container;
        int index = -1;
        if (!GetRowPoint(static_cast<int>(row), container, index))
            continue;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const ItemSelection& s) { return s.m_container == container; });
        if (it == list.end()) {
            list.push_back({container, {}});
            // Adding an element may invalidate the iterator, so it is set again to the new last
            // entry before use.
            it = list.end() - 1;
        }
        it->m_indexes.Insert(index);
    }
    return list;
}

// Writes the selected rows with the shown columns in their shown order, using the same texts as
// the cells.
std::wstring PointList::MakeCsvText(bool header, const std::wstring& separator, const std::wstring& decimal)
{
    SeparatedTextBuffer buffer(separator, decimal);
    if (header) {
        std::vector<std::wstring> titles;
        for (int position = 0; position < m_layout.GetCount(); ++position)
            titles.push_back(GetColumnTitle(position));
        buffer.AddHeader(titles);
    }
    const std::span<const PtsViewColumn> table = GetColumnTable();
    bool any = false;
    for (int row : SelectedRows()) {
        for (int position = 0; position < m_layout.GetCount(); ++position) {
            const int column = m_layout.ColumnAt(position);
            const PtsCellKind kind = table[static_cast<size_t>(column)].kind;
            // Plain values and temperatures are passed as numbers. Coordinates, paces, durations
            // and dates go as text, because they may not be simple decimal numbers.
            const bool number = kind == PtsCellKind::Value || kind == PtsCellKind::Temperature;
            buffer.AddField(m_series.GetRecord(static_cast<unsigned>(row)).m_point, CellText(row, position),
                            number);
        }
        any = true;
    }
    std::wstring text = buffer.GetText();
    // The closing line break is added if at least one row was written; a header alone is returned
    // without it.
    if (any)
        text += L"\r\n";
    return text;
}
