// The columns the project tree shows: column indexes (0..25, the first always 0) in display
// order with their widths in pixels, kept in the settings store under
// "Appearance\ProjectView" as "HeaderLen", "HeaderPos" and "HeaderIdxV2".
#pragma once

#include <vector>

class ProjectTreeLayout {
public:
    static constexpr int kDefaultWidth = 100;

    // Name, Wpts., Total, Total Ascent, Total Time.
    static const std::vector<int>& DefaultColumns();

    ProjectTreeLayout() { SetDefault(); }

    // The stored layout; false, with the default layout taken, when it is missing, does
    // not parse, has a count outside 1..26 or does not start with column 0.
    bool Load();
    // The layout with `widths` as the header has them; when the header holds another
    // number of columns, only a count that makes the next Load fall back to the default.
    void Save(const std::vector<int>& widths) const;

    void SetDefault();
    // An index outside 0..25 becomes 0; without widths every column is kDefaultWidth wide.
    void SetColumns(const std::vector<int>& columns, const std::vector<int>* widths = nullptr);
    void SetWidth(int position, int width);

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<int>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetWidths() const { return m_widths; }
    // The column index at a display position; -1 outside.
    int ColumnAt(int position) const;
    // The display position of a column index; -1 when it is not shown.
    int PositionOf(int column) const;

    // Arrange Fields: the columns the user chose (without Name) give the new layout, with
    // column 0 in front; false when that equals the current one.
    bool Arrange(const std::vector<int>& chosen, std::vector<int>& layout) const;

private:
    std::vector<int> m_columns;
    std::vector<int> m_widths;
};
