// The items and index sets of `lvtool doc` scripts, as words:
//   project | wpts | rtes | rte N | trks | trk N | trk N seg M      (N, M from 0)
// and a point as its container followed by "pt K" ("trk 0 seg 1 pt 5", "wpts pt 2").
// Index sets: "1,3", "2-9", "all" (every child of the container), or joined: "0,2-4".
// Verbs of any file parse their arguments with these and print items with FormatItem.
#pragma once

#include <string>
#include <vector>

#include "model/items/IndexSet.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"

namespace lvtool {

using Words = std::vector<std::string>;

// Reads an item from words[pos...] and moves pos past it. False with a message when the
// words name no item of the project (an index out of range included).
bool ParseItem(ProjectData& project, const Words& words, size_t& pos, MetaItem& item, std::string& error);

// Reads an index set for the children of `container` ("all" takes them all). False with a
// message for bad syntax; indices are not checked against the container otherwise.
bool ParseIndices(const std::string& text, const MetaItem& container, IndexSet& indices, std::string& error);

// The item in the words ParseItem reads; empty for none, "?" for an item the project does
// not hold.
std::string FormatItem(const ProjectData& project, const MetaItem& item);

// One item ("rte 0"), or a selection when the text holds ':' or ';': entries joined by ';',
// each an item or ITEM:INDICES; an entry without indices chooses every child.
bool ParseTarget(ProjectData& project, const std::string& text, bool& isSelection, MetaItem& item,
                 ItemSelectionList& selection, std::string& error);

// "0,2-4": ranges of three or more as "first-last".
std::string FormatIndices(const IndexSet& indices);

} // namespace lvtool
