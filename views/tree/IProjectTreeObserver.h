// What the project tree tells the window that shows it: structural changes around which
// rows are inserted and removed (so that expansion and selection elsewhere survive), a
// repaint when texts or check boxes became dirty, the columns, expansion, the selection it
// chose and whether it is enabled. Without an observer the tree works headless.
#pragma once

struct ProjectTreeRow;

class IProjectTreeObserver {
public:
    virtual ~IProjectTreeObserver() = default;

    // Every row goes; the new ones are there at the end.
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    // Children first..last of `parent` come (at those positions) or go.
    virtual void BeginInsertRows(const ProjectTreeRow* parent, int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(const ProjectTreeRow* parent, int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    // Texts or check boxes are dirty: repaint, and refresh the tree first.
    virtual void Invalidate() = 0;
    // Titles, count or widths of the columns changed.
    virtual void ColumnsChanged() = 0;
    // Every shown column to the width of its widest text.
    virtual void AutoSizeColumns() = 0;
    virtual void Expand(const ProjectTreeRow* row) = 0;
    // Show the row as selected (null: none). The window's selection signal that follows
    // comes back while the tree ignores it.
    virtual void ShowSelection(const ProjectTreeRow* row) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsVisible() const = 0;
};
