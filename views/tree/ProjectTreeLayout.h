// The columns the project tree shows: column indexes (0..25, the first always 0) in display
// order with their widths in pixels, kept in the settings store under
// "Appearance\ProjectView" as "HeaderLen", "HeaderPos" and "HeaderIdxV2". Counts 1..26 load.
#pragma once

#include <vector>

#include "views/detail/HeaderLayout.h"

class ProjectTreeLayout : public views::detail::HeaderLayout {
public:
    // Name, Wpts., Total, Total Ascent, Total Time.
    static const std::vector<int>& DefaultColumns();

    ProjectTreeLayout();

    // The display position of a column index; -1 when it is not shown.
    int PositionOf(int column) const;

    // Arrange Fields: the columns the user chose (without Name) give the new layout, with
    // column 0 in front; false when that equals the current one.
    bool Arrange(const std::vector<int>& chosen, std::vector<int>& layout) const;
};
