#include "views/detail/HeaderLayout.h"

#include <algorithm>
#include <string>

#include "model/settings/Profile.h"
#include "model/text/NumberTexts.h"

namespace views::detail {

namespace {

constexpr wchar_t kCountKey[] = L"HeaderLen";
constexpr wchar_t kWidthsKey[] = L"HeaderPos";

bool ParseColumns(const HeaderLayoutSpec& spec, const std::wstring& text, std::vector<int>& columns)
{
    if (!spec.columnKeys)
        return ParseIntList(text, columns.data(), columns.size());
    return ParseNamedIndexList(text, columns.data(), columns.size(), spec.columnKeys,
                               static_cast<size_t>(spec.columnCount));
}

} // namespace

bool HeaderLayout::Load()
{
    const HeaderLayoutSpec& spec = *m_spec;
    const int count = ProfileGetInt(spec.section, kCountKey, spec.columnCount);
    const int minCount = spec.firstColumnFixed ? 1 : 0;
    if (count >= minCount && count <= spec.columnCount) {
        std::vector<int> widths(static_cast<size_t>(count));
        std::vector<int> columns(static_cast<size_t>(count));
        if (ParseIntList(ProfileGetString(spec.section, kWidthsKey, L""), widths.data(), widths.size()) &&
            ParseColumns(spec, ProfileGetString(spec.section, spec.columnsKey, L""), columns) &&
            (!spec.firstColumnFixed || columns[0] == 0)) {
            SetColumns(columns, &widths);
            return true;
        }
    }
    SetDefault();
    return false;
}

void HeaderLayout::Save(const std::vector<int>& widths) const
{
    const HeaderLayoutSpec& spec = *m_spec;
    if (widths.size() != m_columns.size()) {
        ProfileWriteInt(spec.section, kCountKey, spec.columnCount);
        return;
    }
    ProfileWriteInt(spec.section, kCountKey, GetCount());
    ProfileWriteString(spec.section, kWidthsKey, FormatIntList(widths.data(), widths.size()));
    ProfileWriteString(spec.section, spec.columnsKey,
                       spec.columnKeys ? JoinIndexedTexts(m_columns.data(), m_columns.size(), spec.columnKeys,
                                                          static_cast<size_t>(spec.columnCount))
                                       : FormatIntList(m_columns.data(), m_columns.size()));
}

void HeaderLayout::SetDefault()
{
    SetColumns(m_spec->defaultColumns);
}

void HeaderLayout::SetColumns(const std::vector<int>& columns, const std::vector<int>* widths)
{
    const int columnCount = m_spec->columnCount;
    m_columns.clear();
    m_widths.clear();
    for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(columnCount); ++i) {
        const int column = columns[i];
        m_columns.push_back(column >= 0 && column < columnCount ? column : 0);
        const int width = widths && i < widths->size() ? (*widths)[i] : kDefaultWidth;
        m_widths.push_back(std::max(width, 0));
    }
}

void HeaderLayout::SetWidth(int position, int width)
{
    if (position >= 0 && position < GetCount())
        m_widths[static_cast<size_t>(position)] = std::max(width, 0);
}

int HeaderLayout::ColumnAt(int position) const
{
    return position >= 0 && position < GetCount() ? m_columns[static_cast<size_t>(position)] : -1;
}

} // namespace views::detail
