// The project tree without its window: one row per item (the project, its three lists, the
// routes, the tracks and, unless hidden, their segments), kept in step with the project
// through the document's update codes; the cell texts of the shown columns and the check
// boxes, recomputed lazily; selection to and from the document; visibility by check box;
// sorting routes or tracks by a column; and the separated text of Copy CSV.
//
// It never changes the project itself: every edit goes to the document (IDocCtrl) and
// comes back as an update code. A window shows it through IProjectTreeObserver and
// forwards the user's actions; without one it runs headless (tests, lvtool).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/services/IAppView.h"
#include "views/tree/ListSortState.h"
#include "views/tree/ProjectTreeLayout.h"
#include "views/tree/ProjectTreeRow.h"
#include "views/tree/ProjectViewColumn.h"

class IProjectTreeObserver;
class ITreeDocument;
class SeparatedTextBuffer;
struct ProjectFigureOptions;

class ProjectTree : public IAppView {
public:
    explicit ProjectTree(ITreeDocument& doc);
    // Leaves the document's views when still attached (without saving the layout).
    ~ProjectTree() override;
    ProjectTree(const ProjectTree&) = delete;
    ProjectTree& operator=(const ProjectTree&) = delete;

    ITreeDocument& GetDocument() const { return m_doc; }
    void SetObserver(IProjectTreeObserver* observer) { m_observer = observer; }

    // Loads the stored column layout, joins the document's views and builds the rows from
    // the project as it stands.
    void Attach();
    // Saves the layout with the widths the header shows (a header of another column
    // count saves the fall-back) and leaves the document's views.
    void Detach(const std::vector<int>& headerWidths);

    // IAppView: 0 rebuild, 3 texts, 23 units, 26 segment rows, 27 selection, 28 project
    // name, 29/31 children removed/inserted, 32 texts, 33 rebuild keeping the selection,
    // 35 check boxes, 43/44 disable/enable; other codes are ignored.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    bool IsWindowVisible() const override;

    // What a paint does first: dirty texts and check boxes recomputed, once (rows brought
    // in step with the project first where an update was missed). False when nothing was
    // dirty.
    bool Refresh();
    bool IsDirty() const { return m_textsDirty || m_checksDirty; }
    void RefreshTexts();
    void RefreshCheckStates();

    const ProjectTreeRow* GetRoot() const { return m_root.get(); }
    const ProjectTreeRow* GetSelectedRow() const { return m_selected; }
    // The selected row's item; an empty item when none is selected.
    MetaItem GetSelectedItem() const;
    // The row of an item; null when it has none.
    const ProjectTreeRow* FindRow(const MetaItem& item) const;
    // Position of a child among its parent's children; -1 for a null row or another parent.
    static int ChildIndex(const ProjectTreeRow* parent, const ProjectTreeRow* child);
    // The index-th child of the item's row; null when absent.
    const ProjectTreeRow* ChildAt(const MetaItem& item, int index) const;
    bool AreSegmentsHidden() const { return m_segmentsHidden; }
    bool IsEnabled() const { return m_enabled; }
    // Inside a change of rows: the window's own selection changes are not the user's.
    bool IsChanging() const { return m_changing > 0; }

    // The user selected a row (null: none); told to the document unless the tree itself
    // is selecting.
    void OnUserSelect(const ProjectTreeRow* row);
    // A click on the row's check box: shown when it was hidden or mixed, else hidden.
    void ToggleVisible(const ProjectTreeRow* row);
    // Space on the selected row toggles it, unless Ctrl or Shift is held. True when
    // the key was taken.
    bool OnSpaceKey(bool ctrl, bool shift);
    // A click on the header item at `position`: sorts the selected route or track list.
    void OnHeaderClick(int position);
    // Selects the item's row as the document asked (null row: none), not told back.
    void SelectItem(const MetaItem& item);

    std::span<const ProjectViewColumn> GetColumnTable() const;
    const ProjectTreeLayout& GetLayout() const { return m_layout; }
    std::wstring GetColumnTitle(int position) const;
    // New columns, widths kDefaultWidth without `widths`; texts become dirty.
    void SetColumns(const std::vector<int>& columns, const std::vector<int>* widths);
    void SetColumnWidth(int position, int width) { m_layout.SetWidth(position, width); }
    // Every shown column to the width of its widest text (a window does it).
    void AutoSizeColumns();
    const ListSortState& GetSortState() const { return m_sort; }
    // Reorders the routes (tracks) of the list row by the sort state through the document.
    void SortByColumn(const ProjectTreeRow& list);

    // The text of Copy CSV: the titles, then the waypoint list, the route list and each
    // route, the track list and each track with its shown segments; numbers with the
    // given decimal separator.
    std::wstring MakeCsvText(const std::wstring& decimalSeparator);

private:
    ProjectTreeRow* Mutable(const ProjectTreeRow* row) const { return const_cast<ProjectTreeRow*>(row); }
    ProjectTreeRow* FindRowIn(ProjectTreeRow* row, const MetaItem& item) const;
    // Brings rows in step with the project where an update was missed.
    void Reconcile();
    void Rebuild(bool announceRoot);
    // Adds rows for the model's children missing from the row (route list, track list, or a
    // track while segments are shown), their own children too.
    void SyncAdd(ProjectTreeRow& row);
    // Removes the row's children the model no longer holds at their place.
    void SyncRemove(ProjectTreeRow& row);
    // Whether the row's children are exactly the model's, in order.
    bool MatchesModel(const ProjectTreeRow& row) const;
    unsigned ModelChildCount(const ProjectTreeRow& row) const;
    ProjectTreeRow& InsertRow(ProjectTreeRow& parent, int position, const MetaItem& item);
    void Select(ProjectTreeRow* row, bool announce);
    void InvalidateAll();
    void InvalidateChecks();
    void ApplyUnits();
    int RefreshStates(ProjectTreeRow& row);
    ProjectFigureOptions FigureOptions() const;
    // Cell texts of every row but the project's, into the cells or into `csv`.
    void WriteTexts(SeparatedTextBuffer* csv);

    ITreeDocument& m_doc;
    IProjectTreeObserver* m_observer = nullptr;
    std::unique_ptr<ProjectTreeRow> m_root;
    ProjectTreeRow* m_selected = nullptr;
    ProjectTreeLayout m_layout;
    int m_systemOfMeasurement = 0;
    ListSortState m_sort;
    bool m_attached = false;
    bool m_autoSizePending = false;
    bool m_textsDirty = true;
    bool m_checksDirty = true;
    bool m_guard = false;
    bool m_segmentsHidden = false;
    bool m_enabled = true;
    int m_changing = 0;
};
