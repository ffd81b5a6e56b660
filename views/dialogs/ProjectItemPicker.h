// What the item picker shows and answers, without its window: the rows (the project, its
// route and track lists with their routes and tracks, and the segments of each track when
// they may be picked) and the answer to OK: the picked route, track or segment, or the
// message that says what to pick.
#pragma once

#include <string>
#include <vector>

#include "model/items/MetaItem.h"

class ProjectData;

struct ProjectPickerRow {
    MetaItem item;
    std::wstring text;
    bool expanded = false;
    std::vector<ProjectPickerRow> children;
};

class ProjectItemPicker {
public:
    ProjectItemPicker(ProjectData& project, bool segmentsAllowed);

    const ProjectPickerRow& GetRoot() const { return m_root; }
    bool AreSegmentsAllowed() const { return m_segmentsAllowed; }

    // OK on `selected` (null: no row): true with the row's route, track or segment (with its
    // track as parent); false with the message to show instead.
    bool Accept(const ProjectPickerRow* selected, MetaItem& result, std::wstring& message) const;

private:
    ProjectPickerRow m_root;
    bool m_segmentsAllowed;
};
