// The sort column and direction of a list view (the project tree, the point list): the
// column as an index into the view's column table, not a display position.
#pragma once

struct ListSortState {
    int column = 0;
    int descending = 0;

    // The sort column again toggles the direction; another column becomes the sort
    // column, ascending.
    void ClickColumn(int index)
    {
        if (index == column) {
            descending = !descending;
        } else {
            column = index;
            descending = 0;
        }
    }
    void Reset() { *this = ListSortState(); }
};
