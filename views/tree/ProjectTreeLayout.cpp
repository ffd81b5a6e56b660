#include "views/tree/ProjectTreeLayout.h"

#include <algorithm>

#include "model/settings/Profile.h"
#include "model/text/NumberTexts.h"
#include "views/tree/ProjectViewColumn.h"

namespace {

constexpr wchar_t kSection[] = L"Appearance\\ProjectView";
constexpr wchar_t kCountKey[] = L"HeaderLen";
constexpr wchar_t kWidthsKey[] = L"HeaderPos";
constexpr wchar_t kColumnsKey[] = L"HeaderIdxV2";

} // namespace

const std::vector<int>& ProjectTreeLayout::DefaultColumns()
{
    static const std::vector<int> columns = {0, 2, 3, 9, 4};
    return columns;
}

bool ProjectTreeLayout::Load()
{
    const int count = ProfileGetInt(kSection, kCountKey, kProjectViewColumnCount);
    if (count >= 1 && count <= kProjectViewColumnCount) {
        std::vector<int> widths(static_cast<size_t>(count));
        std::vector<int> columns(static_cast<size_t>(count));
        if (ParseIntList(ProfileGetString(kSection, kWidthsKey, L""), widths.data(), widths.size()) &&
            ParseIntList(ProfileGetString(kSection, kColumnsKey, L""), columns.data(), columns.size()) &&
            columns[0] == 0) {
            SetColumns(columns, &widths);
            return true;
        }
    }
    SetDefault();
    return false;
}

void ProjectTreeLayout::Save(const std::vector<int>& widths) const
{
    if (widths.size() != m_columns.size()) {
        ProfileWriteInt(kSection, kCountKey, kProjectViewColumnCount);
        return;
    }
    ProfileWriteInt(kSection, kCountKey, GetCount());
    ProfileWriteString(kSection, kWidthsKey, FormatIntList(widths.data(), widths.size()));
    ProfileWriteString(kSection, kColumnsKey, FormatIntList(m_columns.data(), m_columns.size()));
}

void ProjectTreeLayout::SetDefault()
{
    SetColumns(DefaultColumns());
}

void ProjectTreeLayout::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    m_columns.clear();
    m_widths.clear();
    for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(kProjectViewColumnCount); ++i) {
        const int column = columns[i];
        m_columns.push_back(column >= 0 && column < kProjectViewColumnCount ? column : 0);
        const int width = widths && i < widths->size() ? (*widths)[i] : kDefaultWidth;
        m_widths.push_back(std::max(width, 0));
    }
}

void ProjectTreeLayout::SetWidth(int position, int width)
{
    if (position >= 0 && position < GetCount())
        m_widths[static_cast<size_t>(position)] = std::max(width, 0);
}

int ProjectTreeLayout::ColumnAt(int position) const
{
    return position >= 0 && position < GetCount() ? m_columns[static_cast<size_t>(position)] : -1;
}

int ProjectTreeLayout::PositionOf(int column) const
{
    auto it = std::find(m_columns.begin(), m_columns.end(), column);
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

bool ProjectTreeLayout::Arrange(const std::vector<int>& chosen, std::vector<int>& layout) const
{
    layout.assign(1, 0);
    layout.insert(layout.end(), chosen.begin(), chosen.end());
    return layout != m_columns;
}
