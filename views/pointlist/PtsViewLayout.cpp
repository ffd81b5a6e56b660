#include "views/pointlist/PtsViewLayout.h"

#include <algorithm>

#include "model/settings/Profile.h"
#include "model/text/NumberTexts.h"
#include "views/pointlist/PtsViewColumn.h"

namespace {

constexpr wchar_t kSection[] = L"Appearance\\PtsView";
constexpr wchar_t kCountKey[] = L"HeaderLen";
constexpr wchar_t kWidthsKey[] = L"HeaderPos";
constexpr wchar_t kColumnsKey[] = L"HeaderStr";

} // namespace

const std::vector<int>& PtsViewLayout::DefaultColumns()
{
    static const std::vector<int> columns = {0, 1, 2, 3, 4, 5, 7, 8, 13};
    return columns;
}

bool PtsViewLayout::Load()
{
    const int count = ProfileGetInt(kSection, kCountKey, kPtsViewColumnCount);
    if (count >= 0 && count <= kPtsViewColumnCount) {
        std::vector<int> widths(static_cast<size_t>(count));
        std::vector<int> columns(static_cast<size_t>(count));
        if (ParseIntList(ProfileGetString(kSection, kWidthsKey, L""), widths.data(), widths.size()) &&
            ParseNamedIndexList(ProfileGetString(kSection, kColumnsKey, L""), columns.data(), columns.size(),
                                GetPtsViewColumnKeys(), kPtsViewColumnCount)) {
            SetColumns(columns, &widths);
            return true;
        }
    }
    SetDefault();
    return false;
}

void PtsViewLayout::Save(const std::vector<int>& widths) const
{
    if (widths.size() != m_columns.size()) {
        ProfileWriteInt(kSection, kCountKey, kPtsViewColumnCount);
        return;
    }
    ProfileWriteInt(kSection, kCountKey, GetCount());
    ProfileWriteString(kSection, kWidthsKey, FormatIntList(widths.data(), widths.size()));
    ProfileWriteString(
        kSection, kColumnsKey,
        JoinIndexedTexts(m_columns.data(), m_columns.size(), GetPtsViewColumnKeys(), kPtsViewColumnCount));
}

void PtsViewLayout::SetDefault()
{
    SetColumns(DefaultColumns());
}

void PtsViewLayout::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    m_columns.clear();
    m_widths.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        m_columns.push_back(column >= 0 && column < kPtsViewColumnCount ? column : 0);
        const int width = widths && i < widths->size() ? (*widths)[i] : kDefaultWidth;
        m_widths.push_back(std::max(width, 0));
    }
}

void PtsViewLayout::SetWidth(int position, int width)
{
    if (position >= 0 && position < GetCount())
        m_widths[static_cast<size_t>(position)] = std::max(width, 0);
}

int PtsViewLayout::ColumnAt(int position) const
{
    return position >= 0 && position < GetCount() ? m_columns[static_cast<size_t>(position)] : -1;
}
