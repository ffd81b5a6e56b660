// A list view's header layout: column indexes in display order with their widths in
// pixels, kept in the settings store under one section as "HeaderLen" (the count),
// "HeaderPos" (the widths) and a key of the view's own for the columns.
#pragma once

#include <vector>

namespace views::detail {

struct HeaderColumnsSetup {
    const wchar_t* section;
    const wchar_t* columnsKey;
    int columnCount;
    // The columns are stored by these keys (one per index); null stores the indexes.
    const wchar_t* const* columnKeys;
    // A layout must start with column 0, so it holds at least one column.
    bool firstColumnFixed;
    std::vector<int> defaultColumns;
};

class HeaderLayout {
public:
    static constexpr int kDefaultWidth = 100;

    // `setup` must outlive the layout.
    explicit HeaderLayout(const HeaderColumnsSetup& setup) : m_setup(&setup) { SetDefault(); }

    // The stored layout; false, with the default taken, when it is missing, does not parse,
    // has a count outside the valid range or breaks the first-column rule.
    bool Load();
    // The layout with `widths` as the header has them; a header of another column count
    // saves only a count that makes the next Load fall back to the default.
    void Save(const std::vector<int>& widths) const;

    void SetDefault();
    // An unknown index becomes 0; columns past the column count are dropped; without
    // widths every column is kDefaultWidth wide.
    void SetColumns(const std::vector<int>& columns, const std::vector<int>* widths = nullptr);
    void SetWidth(int position, int width);

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<int>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetWidths() const { return m_widths; }
    // The column index at a display position; -1 outside.
    int ColumnAt(int position) const;

private:
    const HeaderColumnsSetup* m_setup;
    std::vector<int> m_columns;
    std::vector<int> m_widths;
};

} // namespace views::detail
