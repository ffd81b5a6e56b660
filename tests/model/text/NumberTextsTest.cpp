#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/NumberTexts.h"

TEST(NumberTexts, FormatThousands)
{
    EXPECT_EQ(FormatThousands(1234567, L'.'), L"1.234.567");
    EXPECT_EQ(FormatThousands(0, L'.'), L"0");
    EXPECT_EQ(FormatThousands(999, L','), L"999");
    EXPECT_EQ(FormatThousands(100000, L'\u2009'), L"100\u2009000");
    EXPECT_EQ(FormatThousands(std::numeric_limits<uint64_t>::max(), L'\''), L"18'446'744'073'709'551'615");
}

TEST(NumberTexts, IntListRoundTrip)
{
    const int values[] = {3, -1, 0, 2147483647, -2147483647 - 1};
    std::wstring text = FormatIntList(values, std::size(values));
    EXPECT_EQ(text, L"3,-1,0,2147483647,-2147483648");
    int back[5] = {};
    ASSERT_TRUE(ParseIntList(text, back, 5));
    EXPECT_EQ(std::vector<int>(back, back + 5), std::vector<int>(values, values + 5));
    EXPECT_EQ(FormatIntList(values, 0), L"");
}

TEST(NumberTexts, ParseIntList)
{
    struct Row {
        const wchar_t* text;
        size_t count;
        std::optional<std::vector<int>> values;
    } rows[] = {
        {L"1,2,3", 3, std::vector<int>{1, 2, 3}},
        {L"1,2,3,4", 2, std::vector<int>{1, 2}},        // items beyond the count are ignored
        {L" 7, -8 ,+9", 3, std::vector<int>{7, -8, 9}}, // "%i" skips blanks, ignores the rest
        {L"0x1F,010,0", 3, std::vector<int>{31, 8, 0}}, // "%i" reads hex and octal
        {L"12abc", 1, std::vector<int>{12}},
        {L"99999999999", 1, std::vector<int>{2147483647}},
        {L"", 0, std::vector<int>{}},
        {L"1,2", 3, std::nullopt},
        {L"1,,3", 3, std::nullopt},
        {L"1,x,3", 3, std::nullopt},
        {L"", 1, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        std::vector<int> values(row.count + 1, -99);
        ASSERT_EQ(ParseIntList(row.text, values.data(), row.count), row.values.has_value());
        if (row.values) {
            values.resize(row.count);
            EXPECT_EQ(values, *row.values);
        }
    }
}

TEST(NumberTexts, NamedIndexLists)
{
    const wchar_t* const names[] = {L"Distance", L"Time", L"Speed"};
    const int order[] = {2, 7, 0, -1, 1};
    EXPECT_EQ(JoinIndexedTexts(order, std::size(order), names, std::size(names)), L"Speed,Distance,Time");
    const int outside[] = {5};
    EXPECT_EQ(JoinIndexedTexts(outside, 1, names, std::size(names)), L"");

    int indexes[3] = {};
    ASSERT_TRUE(ParseNamedIndexList(L"Speed,Distance,Time,ignored", indexes, 3, names, 3));
    EXPECT_EQ(indexes[0], 2);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_EQ(indexes[2], 1);
    EXPECT_FALSE(ParseNamedIndexList(L"Speed,distance,Time", indexes, 3, names, 3)); // exact
    EXPECT_FALSE(ParseNamedIndexList(L"Speed, Time", indexes, 2, names, 3));
    EXPECT_FALSE(ParseNamedIndexList(L"Speed", indexes, 2, names, 3));

    // Names from the string table; an id it lacks matches nothing, not even an empty item.
    const int ids[] = {129, 139, 99999};
    ASSERT_TRUE(ParseNamedIndexList(L"Import,Open File", indexes, 2, ids, 3));
    EXPECT_EQ(indexes[0], 1);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_FALSE(ParseNamedIndexList(L"Import,", indexes, 2, ids, 3));
}

TEST(NumberTexts, ParseDouble)
{
    struct Row {
        const wchar_t* text;
        std::optional<double> value;
    } rows[] = {
        {L"3.25", 3.25},           {L"-0.5", -0.5},         {L"+1e3", 1000.0},
        {L"  42", 42.0},           {L"0x10", 16.0},         {L".5", 0.5},
        {L"", std::nullopt},       {L"3,25", std::nullopt}, {L"1.5 ", std::nullopt},
        {L"1.5m", std::nullopt},   {L"nan", std::nullopt},  {L"inf", std::nullopt},
        {L"1e999", std::nullopt},  {L"--1", std::nullopt},  {L"+-1", std::nullopt},
        {L"\u0661", std::nullopt}, // an Arabic-Indic digit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        double value = -7;
        ASSERT_EQ(ParseDouble(row.text, value), row.value.has_value());
        if (row.value) {
            EXPECT_DOUBLE_EQ(value, *row.value);
        }
    }
}
