// What the point list tells the window that shows it. The list owns rows, selection and
// focus; the window mirrors them.
#pragma once

class IPointListObserver {
public:
    virtual ~IPointListObserver() = default;

    // The rows are new (`reset`) or only their count changed.
    virtual void RowCountChanged(int count, bool reset) = 0;
    // Cells must be drawn again.
    virtual void Invalidate() = 0;
    // The selection changed other than by the window itself.
    virtual void SelectionChanged() = 0;
    // The row becomes the current one and is scrolled into view.
    virtual void ShowRow(int row) = 0;
    virtual void ColumnsChanged() = 0;
    // Each shown column to its title's width.
    virtual void AutoSizeColumns() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Whether waypoint symbols are drawn beside the row number changed.
    virtual void ImagesChanged() = 0;
};
