#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/items/NoValue.h"
#include "model/series/StatisticsRow.h"

namespace {

StatisticsRow Row(const wchar_t* name, uint32_t count, double distance)
{
    StatisticsRow row;
    if (name)
        row.m_name = name;
    row.m_count = count;
    row.Value(3) = distance;
    return row;
}

std::wstring Order(std::vector<StatisticsRow> rows, int column, bool descending)
{
    std::sort(rows.begin(), rows.end(), [&](const StatisticsRow& a, const StatisticsRow& b) {
        return descending ? StatisticsRowGreater(a, b, column) : StatisticsRowLess(a, b, column);
    });
    std::wstring order;
    for (const StatisticsRow& row : rows)
        order += row.m_name ? row.m_name->substr(0, 1) : L"-";
    return order;
}

} // namespace

TEST(StatisticsRow, SortsAsAStrictOrder)
{
    // Many rows with missing texts and figures: an order that is not strict weak lets
    // std::sort run past the ends of the array (AddressSanitizer would see it).
    std::vector<StatisticsRow> rows;
    for (int i = 0; i < 60; ++i) {
        const wchar_t* names[] = {L"b", nullptr, L"a", L"c", nullptr};
        double values[] = {5, kNoValue, NAN, 1, 5};
        rows.push_back(Row(names[i % 5], static_cast<uint32_t>(i % 7), values[i % 5]));
    }
    for (int column = 0; column < StatisticsRow::kColumnCount; ++column) {
        for (bool descending : {false, true})
            Order(rows, column, descending);
    }

    const std::vector<StatisticsRow> few = {Row(L"b", 2, 5), Row(nullptr, 3, kNoValue), Row(L"a", 1, 1),
                                            Row(L"c", 0, 3)};
    EXPECT_EQ(Order(few, 0, false), L"-abc"); // a missing name sorts first
    EXPECT_EQ(Order(few, 0, true), L"cba-");
    EXPECT_EQ(Order(few, 2, false), L"cab-");
    EXPECT_EQ(Order(few, 3, false), L"-acb"); // no value first
    EXPECT_EQ(Order(few, 3, true), L"bca-");
    for (const StatisticsRow& row : few) {
        for (int column : {0, 1, 2, 3, 25, 26, -1}) {
            EXPECT_FALSE(StatisticsRowLess(row, row, column));
            EXPECT_FALSE(StatisticsRowGreater(row, row, column));
        }
    }
}

TEST(StatisticsRow, TextsCompareAsUtf16)
{
    // U+1F600 is a surrogate pair (D83D DE00) in UTF-16, so it sorts before U+FF21.
    const StatisticsRow emoji = Row(L"\U0001F600", 0, 0);
    const StatisticsRow fullwidth = Row(L"\uFF21", 0, 0);
    const StatisticsRow plain = Row(L"Z", 0, 0);
    EXPECT_TRUE(StatisticsRowLess(emoji, fullwidth, 0));
    EXPECT_TRUE(StatisticsRowLess(plain, emoji, 0));
    EXPECT_TRUE(StatisticsRowGreater(fullwidth, emoji, 0));
    StatisticsRow commented = plain;
    commented.m_comment = L"";
    EXPECT_TRUE(StatisticsRowLess(plain, commented, 1)); // missing before empty
}
