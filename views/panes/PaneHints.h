// How both chart panes read the hints of removals, changes and focus moves.
#pragma once

class CUpdateHint;
class MetaItem;
class PointSeries;
class ProjectData;

// Whether the hint's indexes name `item` among the elements of the hint's item; a
// segment is named through its track too.
bool HintNamesItem(ProjectData& project, const CUpdateHint& hint, const MetaItem& item);

// The record of `series` showing the point the hint names (its point list and index),
// or -1.
int HintedRecord(const CUpdateHint& hint, const PointSeries& series);
