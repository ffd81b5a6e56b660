/*
 * Converts between seconds since 1970 and calendar dates with integer arithmetic alone.
 * ParseIsoTime checks the fields of a text and hands them as a std::tm to UtcTmToTime;
 * FormatIsoTime goes the other way and gets its fields from TimeToUtcTm. Both directions count
 * whole days and round them toward minus infinity, so dates before 1970 work too. The only shared
 * data are constant month tables.
 */
#include "formats/IsoTime.h"

#include <climits>

#include "model/text/Format.h"

namespace {

constexpr int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// C++ division cuts toward zero, which would misplace negative years and days: -1 / 4 is 0 there,
// but -1 here.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The value of `count` ASCII digits at text[at]; -1 when one of them is not a digit.
int Digits(std::string_view text, size_t at, size_t count)
{
    // The index is not checked here, so the caller first makes sure that at + count lies inside
    // the text.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Fills from the right, so 7 in two places becomes 07. Digits beyond `count` are dropped, so
// callers pass values that fit.
void PutDigits(char* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

bool UtcTmToTime(const std::tm& tm, int64_t& time)
{
    if (tm.tm_mon < 0 || tm.tm_mon > 11)
        return false;
    const int64_t year = int64_t(tm.tm_year) + 1900;
    // The constant makes 1970-01-01 day 0: 1 + 0 + 719050 + 492 - 19 + 4 is 719528.
    int64_t days = tm.tm_mday + kMonthStart[tm.tm_mon] + 365 * year + FloorDiv(year, 4) -
                   FloorDiv(year, 100) + FloorDiv(year, 400) - 719528;
    // The year / 4 terms already count this year's own leap day, which has not yet come in January
    // or February.
    if (tm.tm_mon < 2 && IsLeapYear(year))
        --days;
    time = days * 86400 + int64_t(tm.tm_hour) * 3600 + int64_t(tm.tm_min) * 60 + tm.tm_sec;
    return true;
}

bool TimeToUtcTm(int64_t time, std::tm& tm)
{
    // Days to a civil date after H. Hinnant, "chrono-Compatible Low-Level Date Algorithms"
    // (2013): eras of 400 years starting on 1 March, exact for every 64-bit day count.
    int64_t days = time / 86400;
    int64_t seconds = time % 86400;
    // The remainder takes the sign of `time`: -1 becomes second 86399 of day -1, which is
    // 1969-12-31 23:59:59.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Counts days from 0000-03-01, which puts the leap day last in its year. Day 0 gives era 4,
    // yearOfEra 369, dayOfYear 306 and mp 10, hence 1 January 1970.
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year - 1900 < INT_MIN || year - 1900 > INT_MAX)
        return false;
    tm = std::tm{};
    tm.tm_year = static_cast<int>(year - 1900);
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = static_cast<int>(seconds / 3600);
    tm.tm_min = static_cast<int>(seconds / 60 % 60);
    tm.tm_sec = static_cast<int>(seconds % 60);
    tm.tm_wday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7); // 1970-01-01 was a Thursday
    // The table leaves out 29 February: 1 March 2000 gives 59 + 1 - 1 + 1 = 60, counted from 0.
    tm.tm_yday = kMonthStart[month - 1] + day - 1 + (month > 2 && IsLeapYear(year) ? 1 : 0);
    return true;
}

std::string FormatIsoTime(int64_t time)
{
    std::tm tm;
    if (!TimeToUtcTm(time, tm))
        return std::string();
    const int year = tm.tm_year + 1900;
    // PutDigits has four places and no sign, so years outside 0 to 9999 are formatted separately.
    if (year < 0 || year > 9999)
        return StrFormatA("%04i-%02i-%02iT%02i:%02i:%02iZ", year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                          tm.tm_min, tm.tm_sec);
    // Written by hand: exports write one of these per point.
    char text[] = "0000-00-00T00:00:00Z";
    PutDigits(text, year, 4);
    PutDigits(text + 5, tm.tm_mon + 1, 2);
    PutDigits(text + 8, tm.tm_mday, 2);
    PutDigits(text + 11, tm.tm_hour, 2);
    PutDigits(text + 14, tm.tm_min, 2);
    PutDigits(text + 17, tm.tm_sec, 2);
    return std::string(text, sizeof text - 1);
}

int64_t ParseIsoTime(std::string_view text)
{
    // YYYY-MM-DDThh:mm:ss, 19 characters, then [.fraction] and [Z | +hh:mm | -hh:mm].
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return 0;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    // Digits gives -1 for a non-digit, and the lower bounds here catch that as well.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return 0;
    const int monthDays = kMonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > monthDays)
        return 0;

    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        const size_t digits = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return 0;
    }
    int64_t offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        // Six characters must remain before the colon and both digit pairs are read.
        if (text.size() - at < 6 || text[at + 3] != ':')
            return 0;
        const int offsetHours = Digits(text, at + 1, 2);
        const int offsetMinutes = Digits(text, at + 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return 0;
        offset = int64_t(offsetHours) * 3600 + offsetMinutes * 60;
        if (text[at] == '-')
            offset = -offset;
        at += 6;
    }
    if (at != text.size())
        return 0;

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    int64_t time = 0;
    if (!UtcTmToTime(tm, time))
        return 0;
    // A zone ahead of UTC is taken off: 02:00:00+01:30 on 1970-01-01 gives 7200 - 5400 = 1800.
    return time - offset;
}
