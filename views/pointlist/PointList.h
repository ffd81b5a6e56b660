// The point list without its window: one row per point of the item selected in the
// application (the waypoint list, a route, a segment, or a whole track while segments are
// hidden), kept in step through the document's update codes; cell texts formatted on
// request from a PointSeries whose channels are computed when a shown column first needs
// them; selection and focus, the focus broadcast (code 34), sorting waypoints and the
// header clicks that select rows; the selection as the document takes it; Copy CSV text.
//
// It never changes the project itself: edits go to the document (IDocCtrl). A window
// shows it through IPointListObserver; without one it runs headless (tests, lvtool).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/services/IAppView.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/series/PointSeries.h"
#include "views/pointlist/PtsViewColumn.h"
#include "views/pointlist/PtsViewLayout.h"
#include "views/tree/ListSortState.h"

class IPointListDocument;
class IPointListObserver;
class ITreeDocument;
struct Waypoint;

class PointList : public IAppView {
public:
    // The point list marks its focused point with the tracker code.
    static constexpr UpdateCode kFocusCode = UpdateCode::Tracker;

    PointList(ITreeDocument& doc, IPointListDocument& extras);
    ~PointList() override;
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;

    ITreeDocument& GetDocument() const { return m_doc; }
    IPointListDocument& GetExtras() const { return m_extras; }
    void SetObserver(IPointListObserver* observer) { m_observer = observer; }

    // Loads the stored layout and joins the document's views.
    void Attach();
    // Saves the layout with the header's widths and leaves the document's views.
    void Detach(const std::vector<int>& headerWidths);

    // IAppView: 0 reset, 3 settings, 21 symbols, 23 units, 26 segments, 27 selection,
    // 29/31/33 rebuild, 30 removal, 32 texts, 34 focus, 43/44 disable/enable.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    bool IsWindowVisible() const override;

    const MetaItem& GetCurrentItem() const { return m_current; }
    bool IsWaypointList() const { return m_waypointList; }
    bool IsEnabled() const { return m_enabled; }
    bool ShowsSymbols() const { return m_showSymbols; }
    int GetRowCount() const { return static_cast<int>(m_series.GetRecordCount()); }
    const PointSeries& GetSeries() const { return m_series; }
    // The row's point; null outside.
    const Waypoint* GetPoint(int row) const;
    // The waypoint symbol drawn beside the row number; -1 for none.
    int GetSymbol(int row) const;
    // The row's container (a track's row: its segment) and point index there.
    bool GetRowPoint(int row, MetaItem& container, int& index) const;

    // What a paint does first: the series takes the current settings when they changed.
    void Refresh();

    std::span<const PtsViewColumn> GetColumnTable() const;
    const PtsViewLayout& GetLayout() const { return m_layout; }
    std::wstring GetColumnTitle(int position) const;
    void SetColumns(const std::vector<int>& columns, const std::vector<int>* widths);
    void SetColumnWidth(int position, int width) { m_layout.SetWidth(position, width); }
    // The cell at a display position; empty outside the layout and for columns the
    // waypoint list does not show.
    std::wstring CellText(int row, int position);
    // The same by column index.
    std::wstring ColumnText(int row, int column);

    // Selection and focus, as the window mirrors them.
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    void SelectAll();
    void ClearSelection();
    void ToggleSelection();
    std::vector<int> SelectedRows() const;
    bool HasSelection() const { return m_selectedCount > 0; }
    int GetFocusedRow() const { return m_focused; }
    // The user focused a row (-1: none); broadcast unless the list itself is focusing.
    void OnUserFocus(int row);
    // Code 34 with the row's container and point index (row -1: none), from this list.
    void BroadcastFocus(int row);

    // A header click at a display position: sort (waypoints only), or with Ctrl select the
    // smallest, then the largest; with Shift the empty cells; with both add the empty ones.
    void OnHeaderClick(int position, bool ctrl, bool shift);
    const ListSortState& GetSortState() const { return m_sort; }

    // The selected rows as the document takes them: one entry per container, rows in order.
    ItemSelectionList BuildSelection() const;
    // The selected rows' shown cells, each followed by `separator`, every row by CR LF;
    // numbers take `decimal`; with `header` the titles first.
    std::wstring MakeCsvText(bool header, const std::wstring& separator, const std::wstring& decimal);

private:
    void Reload();
    void RebuildSeries();
    void ApplySettingsToSeries();
    void ApplyUnits();
    void SetCurrent(const MetaItem& item);
    void ClearAndReload();
    bool IsCurrentOrIn(const MetaItem& item) const;
    void FocusFromOutside(const CUpdateHint& hint);
    void SortByColumn(int column);
    void SelectExtreme(int column);
    void SelectEmpty(int column, bool add);
    void ShowRow(int row);
    void NotifySelection();

    ITreeDocument& m_doc;
    IPointListDocument& m_extras;
    IPointListObserver* m_observer = nullptr;
    MetaItem m_current;
    MetaItem m_lastSelected;
    bool m_waypointList = false;
    bool m_showSymbols = false;
    bool m_enabled = false;
    bool m_attached = false;
    bool m_textsDirty = false;
    bool m_guard = false;
    int m_systemOfMeasurement = 0;
    PointSeries m_series;
    std::vector<char> m_selected;
    int m_selectedCount = 0;
    int m_focused = -1;
    int m_mark = -1; // the row the last Ctrl-click selected
    PtsViewLayout m_layout;
    ListSortState m_sort;
};
