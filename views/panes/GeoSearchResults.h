// The rows of the online search pane: the places of every service that answered, in the
// order of the services and of their places, numbered from 1, with the texts of the seven
// columns; and their sorting by a column.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/GeoNameServer.h"

class GeoSearchResults {
public:
    enum Column { kNumber, kName, kCountryCode, kCountryName, kDetails, kLatitude, kLongitude, kColumnCount };
    static const std::array<const wchar_t*, kColumnCount> kTitles;

    struct Row {
        size_t location = 0; // index into the locations, in search order
        std::array<std::wstring, kColumnCount> texts;
    };

    // Takes the results over; the rows stay as they were until FillList.
    void SetResults(std::vector<std::unique_ptr<GeoNameServer::SearchResult>> results);
    // Deletes the results and the rows.
    void Clear();
    // The rows anew from the results, in search order, with positions in the given formats;
    // the sorting starts over (column 0 counts as ascending).
    void FillList(std::wstring_view latFormat, std::wstring_view lonFormat);

    size_t GetRowCount() const { return m_rows.size(); }
    const Row& GetRow(size_t row) const { return m_rows[row]; }
    const GeoNameServer::Location& GetLocation(size_t row) const
    {
        return *m_locations[m_rows[row].location];
    }
    size_t GetResultCount() const { return m_results.size(); }

    // Sorts by the column, the other way than it was last sorted (ascending when it never
    // was); returns the direction taken.
    bool Sort(int column);
    bool IsAscending(int column) const { return m_ascending[column]; }

    // Three-way comparison of two texts by their UTF-16 code units: a character outside
    // the Basic Multilingual Plane sorts as its surrogate pair, below U+E000..U+FFFF.
    static int CompareUtf16(std::wstring_view a, std::wstring_view b);

private:
    int Compare(const Row& a, const Row& b, int column) const;

    std::vector<std::unique_ptr<GeoNameServer::SearchResult>> m_results;
    std::vector<const GeoNameServer::Location*> m_locations;
    std::vector<Row> m_rows;
    std::array<bool, kColumnCount> m_ascending{};
};

// Which of the pane's buttons are enabled.
struct GeoSearchButtons {
    bool all = false;      // the list has rows
    bool show = false;     // a row has the selection mark
    bool waypoint = false; // at least one row is selected

    static GeoSearchButtons For(size_t rows, bool focusedRow, size_t selectedRows)
    {
        return {rows > 0, focusedRow, selectedRows > 0};
    }
    bool operator==(const GeoSearchButtons&) const = default;
};
