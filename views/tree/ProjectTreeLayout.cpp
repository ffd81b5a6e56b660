/*
 * Fixes where the tree's columns are stored and which ones show by default, then answers position
 * and rearrangement queries from the columns the base class holds.
 */
#include "views/tree/ProjectTreeLayout.h"

#include <algorithm>

#include "views/tree/ProjectViewColumn.h"

namespace {

const views::detail::HeaderColumnsSetup& Spec()
{
    static const views::detail::HeaderColumnsSetup setup = {
        L"Appearance\\ProjectView", L"HeaderIdxV2", kProjectViewColumnCount, nullptr, true, {0, 2, 3, 9, 4}};
    return setup;
}

} // namespace

const std::vector<int>& ProjectTreeLayout::DefaultColumns()
{
    return Spec().defaultColumns;
}

ProjectTreeLayout::ProjectTreeLayout() : HeaderLayout(Spec()) {}

int ProjectTreeLayout::PositionOf(int column) const
{
    // With the default columns, 9 gives position 3 and 1 gives -1.
    const std::vector<int>& columns = GetColumns();
    auto it = std::find(columns.begin(), columns.end(), column);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

bool ProjectTreeLayout::Arrange(const std::vector<int>& chosen, std::vector<int>& layout) const
{
    // `layout` is overwritten first, so `chosen` must be another vector; it is filled even when
    // the result is false.
    layout.assign(1, 0);
    layout.insert(layout.end(), chosen.begin(), chosen.end());
    return layout != GetColumns();
}
