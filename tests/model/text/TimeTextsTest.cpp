/*
 * Checks durations, time offsets and local dates as text, in both directions. Durations and
 * offsets are plain sums of seconds and need no time zone. Dates depend on the zone of the
 * process, so their tests use a fixture that sets it before each test and restores it afterwards.
 * An empty optional marks a text that must be rejected.
 */
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/text/TimeTexts.h"

namespace {

// Local time is Europe/Berlin inside these tests; the zone of the process comes back after.
class BerlinTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned. The tzset call then makes the C library take up the new zone.
        if (const char* tz = std::getenv("TZ"))
            m_old = tz;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    // Runs even when an assertion has ended the test early, so the zone does not leak into later
    // tests.
    void TearDown() override
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Empty when TZ was not set at all, which differs from TZ being set to an empty text: the
    // first is restored by removing the variable.
    std::optional<std::string> m_old;
};

} // namespace

TEST(TimeTexts, FormatDuration)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // -3661.25 is 1 h, 1 min and 1.25 s with a sign in front, and the tie rounds away from zero to
    // 1.3, unlike "%.1f". The sign stays even when the digits round to zero, as for -0.2. A
    // negative number of decimals counts as 0, so 7.5 gives 8 seconds.
    struct Row {
        double seconds;
        int decimals;
        const wchar_t* text;
    } rows[] = {
        {-3661.25, 1, L"-01:01:01.3"},
        {59.999, 2, L"00:01:00.00"}, // rounding carries into the minutes
        {90000, 0, L"25:00:00"},     // hours go past a day
        {3599.5, 0, L"01:00:00"},
        {0, 0, L"00:00:00"},
        {-0.2, 0, L"-00:00:00"},
        {1.23456789, 9, L"00:00:01.2345679"}, // at most seven decimals
        {0.05, 1, L"00:00:00.1"},
        {7.5, -3, L"00:00:08"},
        {kNaN, 2, L""},
        {1e300, 0, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(FormatDurationString(row.seconds, row.decimals), row.text);
    }
    // Room for five characters and the closing zero, so "01:02:03" is cut and the returned length
    // is that of the cut text.
    wchar_t buffer[6];
    EXPECT_EQ(FormatDuration(buffer, std::size(buffer), 3723, 0), 5u);
    EXPECT_STREQ(buffer, L"01:02");
}

TEST(TimeTexts, ParseDuration)
{
    struct Row {
        const wchar_t* text;
        // Hours may have more than two digits, but minutes and seconds need exactly two and stay
        // below 60. The first row is 3600 + 2 * 60 + 3.5 = 3723.5.
        std::optional<double> seconds;
    } rows[] = {
        {L"1:02:03.5", 3723.5},
        {L"0:00:00", 0.0},
        {L"100:00:00", 360000.0},
        {L"1:02:03.123456789012", 3723.123456789012},
        {L"1:60:00", std::nullopt},
        {L"1:2:03", std::nullopt},
        {L"1:02:03.", std::nullopt},
        {L"1:02:03x5", std::nullopt}, // the point before the fraction is a point, not any character
        {L" 1:02:03", std::nullopt},
        {L"-1:02:03", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        double seconds = -1;
        ASSERT_EQ(ParseDuration(row.text, seconds), row.seconds.has_value());
        if (row.seconds) {
            EXPECT_DOUBLE_EQ(seconds, *row.seconds);
        }
    }
}

TEST(TimeTexts, ParseTimeOffset)
{
    struct Row {
        const wchar_t* text;
        // The sign covers the days and the time together: "-1 00:10:00" is -(86400 + 600) =
        // -87000. Days may have nine digits but not ten, and the longest accepted text still fits
        // easily into 64 bits.
        std::optional<int64_t> seconds;
    } rows[] = {
        {L"-1 00:10:00", -87000},
        {L"1 0:10:00", 87000},
        {L"+2   3:00:00", 2 * 86400 + 3 * 3600},
        {L"- 1 0:00:00", -86400},
        {L"999999999 999999999:59:59", 999999999LL * 86400 + 999999999LL * 3600 + 3599},
        {L"1:10:00", std::nullopt}, // the day count and a blank are required
        {L"1234567890 0:00:00", std::nullopt},
        {L"1 0:60:00", std::nullopt},
        {L"1 0:10:00 ", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        int64_t seconds = 0;
        ASSERT_EQ(ParseTimeOffset(row.text, seconds), row.seconds.has_value());
        if (row.seconds) {
            EXPECT_EQ(seconds, *row.seconds);
        }
    }
}

// Expected values from `TZ=Europe/Berlin date -d TEXT +%s`; where date says "invalid date",
// no value.
TEST_F(BerlinTime, ParseDateTime)
{
    struct Row {
        const wchar_t* text;
        // The rows around the spring change are one second apart, 1711846799 and 1711846800,
        // though the local clock jumps from 01:59:59 to 03:00:00. In October 02:30:00 first occurs
        // at 1729989000 and again 3600 seconds later, and the second is expected.
        std::optional<int64_t> time;
    } rows[] = {
        {L"2024-07-01 12:00:00", 1719828000},
        {L"2024-01-01 1:00:00", 1704067200},
        {L"2024-02-29 10:00:00", 1709197200},
        {L"1900-01-01 00:00:00", -2208992400},
        {L"2024-03-31 01:59:59", 1711846799},
        {L"2024-03-31 02:30:00", std::nullopt}, // skipped when clocks go forward
        {L"2024-03-31 03:00:00", 1711846800},
        {L"2024-10-27 01:59:59", 1729987199},
        {L"2024-10-27 02:30:00", 1729992600}, // occurs twice: the later, standard time
        {L"2024-10-27 03:00:00", 1729994400},
        {L"2024-02-31 10:00:00", std::nullopt}, // no such day, rather than 2 March
        {L"2023-02-29 10:00:00", std::nullopt},
        {L"1899-12-31 23:59:59", std::nullopt},
        {L"2024-13-01 00:00:00", std::nullopt},
        {L"2024-00-10 00:00:00", std::nullopt},
        {L"2024-01-00 00:00:00", std::nullopt},
        {L"2024-01-01 24:00:00", std::nullopt},
        {L"2024-01-01 00:60:00", std::nullopt},
        {L"2024-1-01 00:00:00", std::nullopt},
        {L"2024-01-01T00:00:00", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        int64_t time = 0;
        ASSERT_EQ(ParseDateTime(row.text, time), row.time.has_value());
        if (row.time) {
            EXPECT_EQ(time, *row.time);
        }
    }
}

TEST_F(BerlinTime, FormatDateTime)
{
    EXPECT_EQ(FormatDateTimeString(1719828000), L"2024-07-01 12:00:00");
    // Both instants of the repeated hour read the same locally.
    EXPECT_EQ(FormatDateTimeString(1729989000), L"2024-10-27 02:30:00");
    // This is the instant that ParseDateTime picks for the text; the earlier one does not survive
    // a round trip.
    EXPECT_EQ(FormatDateTimeString(1729992600), L"2024-10-27 02:30:00");
    EXPECT_EQ(FormatDateTimeString(-2208992400), L"1900-01-01 00:00:00");
    // The year of this instant is far too large for the calendar conversion, and the result is an
    // empty text.
    EXPECT_EQ(FormatDateTimeString(std::numeric_limits<int64_t>::max()), L"");
    // Ten characters and the closing zero: the cut falls right after the date.
    wchar_t buffer[11];
    EXPECT_EQ(FormatDateTime(buffer, std::size(buffer), 1719828000), 10u);
    EXPECT_STREQ(buffer, L"2024-07-01");
}

TEST_F(BerlinTime, ParseTimeOfDay)
{
    // The time is input and output at once: its local day is kept and its clock time replaced.
    int64_t time = 1719828000; // 2024-07-01 12:00:00
    ASSERT_TRUE(ParseTimeOfDay(L"8:05:09", time));
    EXPECT_EQ(FormatDateTimeString(time), L"2024-07-01 08:05:09");
    // Counted from midnight of 1 July this is 2 July 01:00:00, 13 hours after the noon the test
    // began with: 1719828000 + 46800.
    ASSERT_TRUE(ParseTimeOfDay(L"25:00:00", time)); // rolls into the next day
    EXPECT_EQ(time, 1719874800);
    // Across the change to summer time the local clock, not the elapsed hours, counts.
    time = 1711789200; // 2024-03-30 10:00:00 CET
    // Noon of the next day is only 35 elapsed hours after midnight, because one hour is skipped
    // that night.
    ASSERT_TRUE(ParseTimeOfDay(L"36:00:00", time));
    EXPECT_EQ(FormatDateTimeString(time), L"2024-03-31 12:00:00");
    // Both failing calls must leave the time as it was.
    int64_t unchanged = time;
    EXPECT_FALSE(ParseTimeOfDay(L"8:5:09", time));
    EXPECT_FALSE(ParseTimeOfDay(L"2024-01-01 08:05:09", time));
    EXPECT_EQ(time, unchanged);
}
