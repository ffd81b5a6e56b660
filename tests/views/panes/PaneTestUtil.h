// A document with one track along the equator for the panes' tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CAppDoc.h"
#include "model/items/MetaItem.h"
#include "support/DocTestFixture.h"

class Track;

namespace panetest {

struct TrackPoint {
    double lon;
    double ele;                 // kNoValue for none
    int64_t time;               // 0: none
    double temperature = -1000; // below -999: none
};

// Adds a track of one segment to the document's project; returns it.
Track* AddTrack(CAppDoc& doc, const std::vector<TrackPoint>& points, const wchar_t* name = L"Track");
// A straight track along the equator from longitude 0, `count` points `step` degrees apart,
// elevations rising by `rise` metres per point, one point per 10 s.
Track* AddEquatorTrack(CAppDoc& doc, int count, double step, double rise = 1, const wchar_t* name = L"Track");
MetaItem ItemOf(Track* track);
// Selects the item as the tree would (code 27).
void Select(CAppDoc& doc, const MetaItem& item);

} // namespace panetest
