// The figures of one row of the project tree (an item with its statistics), and the
// orders by which the tree sorts its rows. Column 0 is the name, 1 the comment, 2 the
// point count, 3 onward the figures (kNoValue where a figure has none).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct StatisticsRow {
    static constexpr int kColumnCount = 26;
    static constexpr int kFirstValueColumn = 3;

    std::optional<std::wstring> m_name; // none: the row shows no text
    std::optional<std::wstring> m_comment;
    uint32_t m_count = 0;
    std::array<double, kColumnCount - kFirstValueColumn> m_values{};

    double& Value(int column) { return m_values[static_cast<size_t>(column - kFirstValueColumn)]; }
};

// Strict weak orders for sorting (a row is never less than itself). Texts compare as
// UTF-16 code units, a missing text before every text; figures compare with
// CompareOptional, no value first. A column outside 0..25 orders nothing.
bool StatisticsRowLess(const StatisticsRow& a, const StatisticsRow& b, int column);
bool StatisticsRowGreater(const StatisticsRow& a, const StatisticsRow& b, int column);
