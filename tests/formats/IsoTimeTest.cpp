/*
 * Checks the conversions between ISO text, broken-down UTC time and seconds since 1970, first
 * against fixed values and then against each other. A table covers what the parser takes and
 * refuses, while random times go through every conversion and back, with gmtime_r as the outside
 * reference. Tm and ToTime keep the calendar cases readable, and each test stands alone with no
 * shared state.
 */
#include <cstdint>
#include <ctime>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "formats/IsoTime.h"
#include "model/text/Format.h"

namespace {

// Takes the month as 1 to 12 and the full year, so 1 March 2100 becomes tm_year 200, tm_mon 2.
// Nothing is range-checked, which lets tests pass month 13 or day 32 straight through.
std::tm Tm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

// EXPECT_TRUE reports a failed conversion without leaving the function, as ASSERT_TRUE cannot be
// used where a value is returned. The odd start value then shows up in the caller's comparison
// too.
int64_t ToTime(const std::tm& tm)
{
    int64_t time = -12345;
    EXPECT_TRUE(UtcTmToTime(tm, time));
    return time;
}

} // namespace

// Times from python3: int(datetime(..., tzinfo=timezone.utc).timestamp())
TEST(IsoTime, ParseIsoTime)
{
    // Since 0 is both the epoch and the answer for no match, the 1970-01-01T00:00:00Z row alone
    // cannot tell success from refusal; the -1 row shows that negative results are real times.
    const struct {
        const char* text;
        int64_t time;
    } rows[] = {
        {"2020-02-29T23:30:00+01:00", 1583015400},
        {"2020-02-29T23:30:00-01:00", 1583022600}, // into March
        {"2020-02-29T22:30:00Z", 1583015400},
        {"2020-02-29T22:30:00", 1583015400},      // no zone: UTC
        {"2020-02-29T22:30:00.987Z", 1583015400}, // the fraction is dropped, not rounded
        {"2020-02-29T22:30:00.5+00:00", 1583015400},
        {"2016-12-31T23:59:60Z", 1483228800}, // a leap second is the next minute
        {"0001-01-01T00:00:00Z", -62135596800},
        {"9999-12-31T23:59:59Z", 253402300799},
        {"1969-12-31T23:59:59Z", -1},
        {"1970-01-01T00:00:00Z", 0},
        // No match: 0.
        {"2020-02-29 22:30:00Z", 0},
        {"2020-02-29T22:30:00Z ", 0},
        {" 2020-02-29T22:30:00Z", 0},
        {"2020-02-29t22:30:00Z", 0},
        {"2020-02-29T22:30:00z", 0},
        {"2020-02-29T22:30Z", 0},
        {"2020-2-29T22:30:00Z", 0},
        {"20200229T223000Z", 0},
        {"2020-02-29T22:30:00.Z", 0},
        {"2020-02-29T22:30:00+0100", 0},
        {"2020-02-29T22:30:00+01", 0},
        {"2020-02-29T22:30:00Z+01:00", 0},
        {"+2020-02-29T22:30:00Z", 0},
        {"", 0},
        // Fields out of range: 0, never a date made up from them.
        {"2020-13-01T00:00:00Z", 0},
        {"2020-00-10T00:00:00Z", 0},
        {"2020-01-00T00:00:00Z", 0},
        {"2021-02-29T00:00:00Z", 0},
        {"2100-02-29T00:00:00Z", 0},
        {"2020-04-31T00:00:00Z", 0},
        {"2020-01-01T24:00:00Z", 0},
        {"2020-01-01T23:60:00Z", 0},
        {"2020-01-01T23:59:61Z", 0},
        {"2020-01-01T00:00:00+24:00", 0},
        {"2020-01-01T00:00:00+01:60", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseIsoTime(row.text), row.time);
    }
    // The explicit length 21 keeps the NUL after the 20 characters of text; a parser that stopped
    // at the NUL would accept it.
    EXPECT_EQ(ParseIsoTime(std::string("2020-02-29T22:30:00Z\0", 21)), 0);
}

TEST(IsoTime, UtcTmToTime)
{
    EXPECT_EQ(ToTime(Tm(1970, 1, 1)), 0);
    EXPECT_EQ(ToTime(Tm(2000, 2, 29, 12)), 951825600); // 2000 is a leap year
    // 2100 is not: 1 March directly follows 28 February.
    EXPECT_EQ(ToTime(Tm(2100, 3, 1)) - ToTime(Tm(2100, 2, 28)), 86400);
    EXPECT_EQ(ToTime(Tm(1900, 1, 1)), -2208988800);
    // Fields are added as they stand, not normalised.
    EXPECT_EQ(ToTime(Tm(2020, 1, 32)), ToTime(Tm(2020, 2, 1)));
    // A refused month must leave the output alone, so 7 has to survive both calls. Months 13 and 0
    // give tm_mon 12 and -1, just outside 0 to 11.
    int64_t time = 7;
    EXPECT_FALSE(UtcTmToTime(Tm(2020, 13, 1), time));
    EXPECT_FALSE(UtcTmToTime(Tm(2020, 0, 1), time));
    EXPECT_EQ(time, 7);
}

TEST(IsoTime, BrokenDownTimesMatchGmtime)
{
    std::mt19937_64 random(10);
    // Years 1 to 9999, the same ends as in the parse table: beyond them %04d would no longer give
    // the four-digit year the round trip needs.
    std::uniform_int_distribution<int64_t> spread(-62135596800, 253402300799);
    for (int i = 0; i < 20000; ++i) {
        // The first three rounds are -1, 0 and 1, so both sides of the epoch are tested whatever
        // the generator draws.
        const int64_t time = i < 3 ? int64_t(i) - 1 : spread(random);
        SCOPED_TRACE(time);
        std::tm ours{}, theirs{};
        const time_t t = static_cast<time_t>(time);
        ASSERT_TRUE(TimeToUtcTm(time, ours));
        ASSERT_TRUE(gmtime_r(&t, &theirs));
        ASSERT_EQ(ours.tm_year, theirs.tm_year);
        ASSERT_EQ(ours.tm_mon, theirs.tm_mon);
        ASSERT_EQ(ours.tm_mday, theirs.tm_mday);
        ASSERT_EQ(ours.tm_hour, theirs.tm_hour);
        ASSERT_EQ(ours.tm_min, theirs.tm_min);
        ASSERT_EQ(ours.tm_sec, theirs.tm_sec);
        ASSERT_EQ(ours.tm_wday, theirs.tm_wday);
        ASSERT_EQ(ours.tm_yday, theirs.tm_yday);
        ASSERT_EQ(ToTime(ours), time);
        const std::string text =
            StrFormatA("%04d-%02d-%02dT%02d:%02d:%02dZ", theirs.tm_year + 1900, theirs.tm_mon + 1,
                       theirs.tm_mday, theirs.tm_hour, theirs.tm_min, theirs.tm_sec);
        ASSERT_EQ(FormatIsoTime(time), text);
        ASSERT_EQ(ParseIsoTime(text), time);
    }
}

TEST(IsoTime, FormatIsoTime)
{
    EXPECT_EQ(FormatIsoTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(FormatIsoTime(1583015400), "2020-02-29T22:30:00Z");
    // One second after the last time of year 9999: the year grows to five digits instead of being
    // cut or refused.
    EXPECT_EQ(FormatIsoTime(253402300800), "10000-01-01T00:00:00Z");
    EXPECT_EQ(FormatIsoTime(INT64_MAX), ""); // no year fits
    std::tm tm{};
    EXPECT_FALSE(TimeToUtcTm(INT64_MIN, tm));
}
