/*
 * Checks the conversions between numbers and text, in both directions. Lists of integers and of
 * names are written and parsed back, and tables of inputs fix what the parsers accept, with an
 * empty optional standing for a rejected text. The last test compares RoundFixed with a slower
 * route to the same value, formatting and then parsing, so it also depends on StrFormat and
 * ParseDouble being right.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/Format.h"
#include "model/text/NumberTexts.h"

TEST(NumberTexts, FormatThousands)
{
    EXPECT_EQ(FormatThousands(1234567, L'.'), L"1.234.567");
    EXPECT_EQ(FormatThousands(0, L'.'), L"0");
    EXPECT_EQ(FormatThousands(999, L','), L"999");
    EXPECT_EQ(FormatThousands(100000, L'\u2009'), L"100\u2009000");
    // The largest 64-bit value has 20 digits, which makes six separators and a first group of two
    // digits.
    EXPECT_EQ(FormatThousands(std::numeric_limits<uint64_t>::max(), L'\''), L"18'446'744'073'709'551'615");
}

TEST(NumberTexts, IntListRoundTrip)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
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
        // No value means that parsing must fail, which differs from an empty vector: the text ""
        // with a count of 0 succeeds and gives no items.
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
        // The extra element keeps data() pointing at real storage when the count is 0.
        std::vector<int> values(row.count + 1, -99);
        ASSERT_EQ(ParseIntList(row.text, values.data(), row.count), row.values.has_value());
        if (row.values) {
            // Drops the extra element, so that the comparison covers just the parsed items.
            values.resize(row.count);
            EXPECT_EQ(values, *row.values);
        }
    }
}

TEST(NumberTexts, NamedIndexLists)
{
    const wchar_t* const names[] = {L"Distance", L"Time", L"Speed"};
    // 7 and -1 lie outside the three names. They are skipped together with their comma, so 2, 0
    // and 1 give three names with no empty item between them.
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
    // The blank after the comma counts as part of the name, so " Time" matches nothing, unlike the
    // integer lists, where blanks are skipped.
    EXPECT_FALSE(ParseNamedIndexList(L"Speed, Time", indexes, 2, names, 3));
    // One item for a count of two fails, whereas surplus items such as "ignored" above do no harm.
    EXPECT_FALSE(ParseNamedIndexList(L"Speed", indexes, 2, names, 3));

    // Names from the string table; an id it lacks matches nothing, not even an empty item.
    const int ids[] = {129, 139, 99999};
    // The result holds positions in ids, not the ids themselves: "Import" is the text of 139 at
    // position 1, "Open File" that of 129 at position 0.
    ASSERT_TRUE(ParseNamedIndexList(L"Import,Open File", indexes, 2, ids, 3));
    EXPECT_EQ(indexes[0], 1);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_FALSE(ParseNamedIndexList(L"Import,", indexes, 2, ids, 3));
}

TEST(NumberTexts, ParseDouble)
{
    struct Row {
        const wchar_t* text;
        // Unlike ParseIntList, ParseDouble must use up the whole text: "1.5m" and even "1.5 "
        // fail, though leading blanks are accepted. Texts that give no finite number, such as
        // "1e999", fail too.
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

// RoundFixed against the text it stands for: "%.Nlf" read back by ParseDouble, bit for bit
// (the sign of zero included), over values of every scale, exact halves and near-halves.
TEST(NumberTexts, RoundFixedReadsAsTheText)
{
    // The fixed seed repeats the same engine output on each run, so a failing value can be found
    // again.
    std::mt19937_64 random(20261216);
    std::vector<double> values = {0.05,
                                  0.25,
                                  0.125,
                                  2.5,
                                  0.5,
                                  1.5,
                                  -0.04,
                                  -0.5,
                                  1.0005,
                                  999.95,
                                  4.35,
                                  1e-320,
                                  -1e-300,
                                  1e300,
                                  DBL_MAX,
                                  -DBL_MIN,
                                  0.0,
                                  -0.0,
                                  9007199254740991.0 / 1000,
                                  9007199254740993.0 / 100,
                                  900719925474099.25};
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-12, 17);
    std::uniform_int_distribution<int64_t> digits(-2000000, 2000000);
    std::uniform_int_distribution<int> power(0, 40);
    for (int i = 0; i < 4000; ++i) {
        // The exponent runs from -12 to 17, from values that round to zero up to values too large
        // to have a fractional part.
        values.push_back(unit(random) * std::pow(10.0, scale(random)));
        // Decimals of up to four places, and their neighbours: ties and near-ties.
        const double decimal = static_cast<double>(digits(random)) / 10000;
        values.push_back(decimal);
        // The neighbours differ by one step of a double. Near 0.05 they fall on either side of the
        // decimal, where a rounding that first multiplies by 10 could wrongly see a tie.
        values.push_back(std::nextafter(decimal, 1e9));
        values.push_back(std::nextafter(decimal, -1e9));
        // Dividing by a power of two is exact here, so this gives true ties: 1 / 8 = 0.125 lies
        // exactly between 0.12 and 0.13.
        values.push_back(std::ldexp(static_cast<double>(digits(random)), -power(random)));
        // Any finite double.
        double any = 0;
        // Random bits can also form an infinity or a NaN, which ParseDouble rejects, so the draw
        // is repeated until the value is finite.
        do {
            const uint64_t bits = random();
            std::memcpy(&any, &bits, sizeof any);
        } while (!std::isfinite(any));
        values.push_back(any);
    }
    int failures = 0;
    for (double v : values) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            double shown = 0;
            // The asterisk takes the number of decimals from the argument list. For 2.5 and 0
            // decimals the text is "2", so shown becomes 2.0.
            ASSERT_TRUE(ParseDouble(StrFormat(L"%.*lf", decimals, v), shown));
            const double numeric = RoundFixed(v, decimals);
            // Comparing bytes tells -0.0 from 0.0, which == would not: -0.04 with one decimal
            // reads "-0.0". Failures beyond the tenth are counted but not printed.
            if (std::memcmp(&shown, &numeric, sizeof shown) != 0 && ++failures <= 10)
                ADD_FAILURE() << std::setprecision(17) << v << " with " << decimals << " decimals: text "
                              << shown << ", numeric " << numeric;
        }
    }
    EXPECT_EQ(failures, 0);
}
