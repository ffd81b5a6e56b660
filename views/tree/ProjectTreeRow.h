// One row of the project tree: the item it shows, its children in project order, the texts
// of the shown columns and the state of its check box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/items/MetaItem.h"

struct ProjectTreeRow {
    // The check box: 1 hidden, 2 shown, 3 mixed (children in both states).
    enum State : int { kHidden = 1, kShown = 2, kMixed = 3 };

    MetaItem item;
    ProjectTreeRow* parent = nullptr;
    std::vector<std::unique_ptr<ProjectTreeRow>> children;
    int position = 0;                // among the parent's children
    std::vector<std::wstring> cells; // by display position; recomputed when texts are dirty
    int state = kShown;

    int GetKind() const { return item.GetKind(); }
    int Depth() const
    {
        int depth = 0;
        for (const ProjectTreeRow* row = parent; row; row = row->parent)
            ++depth;
        return depth;
    }
};
