// The columns the point list shows: column indexes (0..45) in display order with their
// widths in pixels, kept in the settings store under "Appearance\PtsView" as "HeaderLen",
// "HeaderPos" and "HeaderStr" (the columns' keys).
#pragma once

#include <vector>

class PtsViewLayout {
public:
    static constexpr int kDefaultWidth = 100;

    // No., Name, Comment, Latitude, Longitude, Elevation, Total, Ascent, Elapsed.
    static const std::vector<int>& DefaultColumns();

    PtsViewLayout() { SetDefault(); }

    // The stored layout; false, with the default taken, when it is missing, does not
    // parse, names an unknown key or has a count outside 0..46.
    bool Load();
    // The layout with `widths` as the header has them; a header of another column count
    // saves only the count 46, which makes the next Load fall back to the default.
    void Save(const std::vector<int>& widths) const;

    void SetDefault();
    // An index outside 0..45 becomes 0; without widths every column is kDefaultWidth wide.
    void SetColumns(const std::vector<int>& columns, const std::vector<int>* widths = nullptr);
    void SetWidth(int position, int width);

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<int>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetWidths() const { return m_widths; }
    // The column index at a display position; -1 outside.
    int ColumnAt(int position) const;

private:
    std::vector<int> m_columns;
    std::vector<int> m_widths;
};
