// The columns the point list shows: column indexes (0..45) in display order with their
// widths in pixels, kept in the settings store under "Appearance\PtsView" as "HeaderLen",
// "HeaderPos" and "HeaderStr" (the columns' keys). Any count 0..46 loads.
#pragma once

#include <vector>

#include "views/detail/HeaderLayout.h"

class PtsViewLayout : public views::detail::HeaderLayout {
public:
    // No., Name, Comment, Latitude, Longitude, Elevation, Total, Ascent, Elapsed.
    static const std::vector<int>& DefaultColumns();

    PtsViewLayout();
};
