/*
 * Supplies the shared header layout with the point list's set-up: the settings section, the column
 * keys and the nine columns shown by default.
 */
#include "views/pointlist/PtsViewLayout.h"

#include "views/pointlist/PtsViewColumn.h"

namespace {

const views::detail::HeaderColumnsSetup& Spec()
{
    // Built once on first use; the reference DefaultColumns returns points into it.
    static const views::detail::HeaderColumnsSetup setup = {
        L"Appearance\\PtsView", L"HeaderStr", kPtsViewColumnCount,
        GetPtsViewColumnKeys(), false,        {0, 1, 2, 3, 4, 5, 7, 8, 13}};
    return setup;
}

} // namespace

const std::vector<int>& PtsViewLayout::DefaultColumns()
{
    return Spec().defaultColumns;
}

PtsViewLayout::PtsViewLayout() : HeaderLayout(Spec()) {}
