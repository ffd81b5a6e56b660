/*
 * Restores, holds and stores which columns a list header shows and how wide they are. Two parallel
 * vectors carry the state, with index i in both describing display position i. Load validates the
 * stored text and passes it to SetColumns, which also serves the defaults and is where both
 * vectors are rebuilt together. Save goes the other way and takes its widths from the caller, not
 * from m_widths.
 */
#include "views/detail/HeaderLayout.h"

#include <algorithm>
#include <string>

#include "model/settings/Profile.h"
#include "model/text/NumberTexts.h"

namespace views::detail {

namespace {

constexpr wchar_t kCountKey[] = L"HeaderLen";
constexpr wchar_t kWidthsKey[] = L"HeaderPos";

// The caller sizes `columns` to the expected count beforehand, because that size is passed on as
// the length to parse.
bool ParseColumns(const HeaderColumnsSetup& setup, const std::wstring& text, std::vector<int>& columns)
{
    if (!setup.columnKeys)
        return ParseIntList(text, columns.data(), columns.size());
    return ParseNamedIndexList(text, columns.data(), columns.size(), setup.columnKeys,
                               static_cast<size_t>(setup.columnCount));
}

} // namespace

bool HeaderLayout::Load()
{
    const HeaderColumnsSetup& setup = *m_setup;
    // A missing count reads as the full column count, so the text checks below still decide the
    // outcome.
    const int count = ProfileGetInt(setup.section, kCountKey, setup.columnCount);
    const int minCount = setup.firstColumnFixed ? 1 : 0;
    if (count >= minCount && count <= setup.columnCount) {
        std::vector<int> widths(static_cast<size_t>(count));
        std::vector<int> columns(static_cast<size_t>(count));
        // The order matters: columns[0] is read last, and only under firstColumnFixed, where
        // minCount has already guaranteed one element.
        if (ParseIntList(ProfileGetString(setup.section, kWidthsKey, L""), widths.data(), widths.size()) &&
            ParseColumns(setup, ProfileGetString(setup.section, setup.columnsKey, L""), columns) &&
            (!setup.firstColumnFixed || columns[0] == 0)) {
            SetColumns(columns, &widths);
            return true;
        }
    }
    SetDefault();
    return false;
}

void HeaderLayout::Save(const std::vector<int>& widths) const
{
    const HeaderColumnsSetup& setup = *m_setup;
    if (widths.size() != m_columns.size()) {
        ProfileWriteInt(setup.section, kCountKey, setup.columnCount);
        return;
    }
    ProfileWriteInt(setup.section, kCountKey, GetCount());
    ProfileWriteString(setup.section, kWidthsKey, FormatIntList(widths.data(), widths.size()));
    ProfileWriteString(setup.section, setup.columnsKey,
                       setup.columnKeys
                           ? JoinIndexedTexts(m_columns.data(), m_columns.size(), setup.columnKeys,
                                              static_cast<size_t>(setup.columnCount))
                           : FormatIntList(m_columns.data(), m_columns.size()));
}

void HeaderLayout::SetDefault()
{
    SetColumns(m_setup->defaultColumns);
}

// Neither argument may refer to the layout's own vectors, since both are cleared before the input
// is read.
void HeaderLayout::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    const int columnCount = m_setup->columnCount;
    m_columns.clear();
    m_widths.clear();
    for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(columnCount); ++i) {
        const int column = columns[i];
        // With five columns, {0, 7, 2} becomes {0, 0, 2}: the bad index is replaced, not skipped,
        // so later widths keep their positions.
        m_columns.push_back(column >= 0 && column < columnCount ? column : 0);
        const int width = widths && i < widths->size() ? (*widths)[i] : kDefaultWidth;
        m_widths.push_back(std::max(width, 0));
    }
}

void HeaderLayout::SetWidth(int position, int width)
{
    // Positions outside the layout are ignored, and a negative width is stored as 0.
    if (position >= 0 && position < GetCount())
        m_widths[static_cast<size_t>(position)] = std::max(width, 0);
}

int HeaderLayout::ColumnAt(int position) const
{
    return position >= 0 && position < GetCount() ? m_columns[static_cast<size_t>(position)] : -1;
}

} // namespace views::detail
