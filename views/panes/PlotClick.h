// A click in a pane's plot, as both panes take it: the item series record nearest to the
// clicked distance is focused in every other view and gets the pane's cursor line.
#pragma once

#include <functional>

class CExView;
class PointSeries;

// Finds the record of `series` nearest to `x` (metres along the item); when it names a
// point of the project, broadcasts update code 34 with that point from `pane` and calls
// `setCursor` with the record. Nothing happens when no record is found.
void FocusPlotClick(CExView& pane, PointSeries& series, double x,
                    const std::function<void(int record)>& setCursor);
