// The order routes and tracks are sorted in: the comparison of each kind of field and the
// stability of the sort in both directions.
#include <gtest/gtest.h>

#include "model/items/NoValue.h"
#include "views/tree/ItemSortRecord.h"

namespace {

ItemSortRecord Named(const std::wstring& name, double distance = 0)
{
    ItemSortRecord r;
    r.name = name;
    r.values[ItemSortRecord::kDistance] = distance;
    return r;
}

TEST(ItemSortRecordTest, TextsCompareByUtf16CodeUnits)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    } cases[] = {
        {L"abc", L"abd", -1},
        {L"ab", L"abc", -1}, // a prefix first
        {L"B", L"a", -1},    // case-sensitive, ordinal
        {L"x", L"x", 0},
        {L"\U0001F600", L"\uFFFD", -1}, // a surrogate pair sorts below U+E000 and above
        {L"\uD7FF", L"\U0001F600", -1},
        {L"\U0001F600", L"\U0001F601", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.a)) + " " +
                     testing::PrintToString(std::wstring(c.b)));
        EXPECT_EQ(CompareSortRecords(Named(c.a), Named(c.b), 0), c.order);
        EXPECT_EQ(CompareSortRecords(Named(c.b), Named(c.a), 0), -c.order);
    }
}

TEST(ItemSortRecordTest, MissingValuesFirstAndEqualKeysKeepTheirOrder)
{
    const std::vector<ItemSortRecord> records = {Named(L"p", 5), Named(L"q", kNoValue), Named(L"r", 2),
                                                 Named(L"s", 5), Named(L"t", kNoValue)};
    ListSortState state;
    state.column = 3;
    EXPECT_EQ(SortOrder(records, state), (std::vector<uint32_t>{1, 4, 2, 0, 3}));
    state.descending = 1;
    EXPECT_EQ(SortOrder(records, state), (std::vector<uint32_t>{0, 3, 2, 1, 4}));
}

TEST(ItemSortRecordTest, ClickingTheSameColumnTurnsTheDirection)
{
    ListSortState state;
    state.ClickColumn(0);
    EXPECT_EQ(state.descending, 1);
    state.ClickColumn(0);
    EXPECT_EQ(state.descending, 0);
    state.ClickColumn(4);
    EXPECT_EQ(state.column, 4);
    EXPECT_EQ(state.descending, 0);
}

} // namespace
