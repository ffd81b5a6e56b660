#include "model/text/TimeTexts.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>

#include <boost/regex.hpp>

#include "model/text/Format.h"
#include "model/text/MatchToInt.h"

namespace {

// Copies as much as fits, with a terminating zero; returns the length written.
size_t CopyToBuffer(const std::wstring& text, wchar_t* buffer, size_t size)
{
    if (size == 0)
        return 0;
    size_t n = text.copy(buffer, size - 1);
    buffer[n] = L'\0';
    return n;
}

// The whole text against the pattern; the match points into the caller's text.
bool MatchWhole(std::wstring_view text, const boost::wregex& pattern, boost::wcmatch& match)
{
    return boost::regex_match(text.data(), text.data() + text.size(), match, pattern);
}

// The number an all-digit group holds, as a double (any number of digits); with
// `asFraction` the digits are those after a decimal point.
double GroupToDouble(const boost::wcmatch& match, int group, bool asFraction)
{
    std::string digits = asFraction ? "0." : "";
    for (const wchar_t* c = match[group].first; c != match[group].second; ++c)
        digits += static_cast<char>(*c);
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool SameLocalTime(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// mktime, telling a failure from the valid time -1.
bool MakeTime(std::tm& tm, std::time_t& t)
{
    errno = 0;
    t = std::mktime(&tm);
    return !(t == -1 && errno != 0);
}

} // namespace

std::wstring FormatDurationString(double seconds, int decimals)
{
    int p = decimals < 0 ? 0 : decimals > 7 ? 7 : decimals;
    int64_t unit = 1;
    for (int i = 0; i < p; ++i)
        unit *= 10;
    // Counted in units of the last decimal, so that rounding carries into minutes and
    // hours (59.999 s with two decimals is "00:01:00.00").
    double scaled = std::floor(std::fabs(seconds) * static_cast<double>(unit) + 0.5);
    if (!(scaled < 9.2e18))
        return {};
    auto n = static_cast<int64_t>(scaled);
    int64_t hours = n / (3600 * unit);
    int64_t rest = n % (3600 * unit);
    int64_t minutes = rest / (60 * unit);
    rest %= 60 * unit;
    std::wstring text =
        StrFormat(L"%s%02lld:%02lld:%02lld", seconds < 0 ? L"-" : L"", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(rest / unit));
    if (p > 0)
        text += StrFormat(L".%0*lld", p, static_cast<long long>(rest % unit));
    return text;
}

size_t FormatDuration(wchar_t* buffer, size_t size, double seconds, int decimals)
{
    return CopyToBuffer(FormatDurationString(seconds, decimals), buffer, size);
}

std::wstring FormatDateTimeString(int64_t time)
{
    auto t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return {};
    return StrFormat(L"%04i-%02i-%02i %02i:%02i:%02i", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec);
}

size_t FormatDateTime(wchar_t* buffer, size_t size, int64_t time)
{
    return CopyToBuffer(FormatDateTimeString(time), buffer, size);
}

bool ParseDuration(std::wstring_view text, double& seconds)
{
    static const boost::wregex pattern(L"([0-9]+):([0-5][0-9]):([0-5][0-9])(\\.([0-9]+))?");
    boost::wcmatch m;
    if (!MatchWhole(text, pattern, m))
        return false;
    seconds = GroupToDouble(m, 1, false) * 3600 + MatchToInt(m, 2) * 60 + MatchToInt(m, 3);
    if (m[5].matched)
        seconds += GroupToDouble(m, 5, true);
    return true;
}

bool ParseDateTime(std::wstring_view text, int64_t& time)
{
    static const boost::wregex pattern(
        L"([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]+):([0-5][0-9]):([0-5][0-9])");
    boost::wcmatch m;
    if (!MatchWhole(text, pattern, m))
        return false;
    std::tm wanted{};
    wanted.tm_year = MatchToInt(m, 1) - 1900;
    wanted.tm_mon = MatchToInt(m, 2) - 1;
    wanted.tm_mday = MatchToInt(m, 3);
    wanted.tm_hour = MatchToInt(m, 4);
    wanted.tm_min = MatchToInt(m, 5);
    wanted.tm_sec = MatchToInt(m, 6);
    if (wanted.tm_year < 0 || wanted.tm_mon < 0 || wanted.tm_mon > 11 || wanted.tm_mday < 1 ||
        wanted.tm_mday > 31 || wanted.tm_hour > 23)
        return false;
    // Each reading of the daylight-saving flag that gives back the same local time is a
    // time with this local name: none for a skipped hour (and for a day the month lacks,
    // which mktime would roll into the next month), two for a repeated hour, of which the
    // later (standard time) is taken, as date(1) takes it.
    bool found = false;
    std::time_t best = 0;
    for (int dst : {-1, 0, 1}) {
        std::tm tm = wanted;
        tm.tm_isdst = dst;
        std::time_t t;
        std::tm back{};
        if (!MakeTime(tm, t) || !localtime_r(&t, &back) || !SameLocalTime(back, wanted))
            continue;
        if (!found || t > best)
            best = t;
        found = true;
    }
    if (!found)
        return false;
    time = best;
    return true;
}

bool ParseTimeOfDay(std::wstring_view text, int64_t& time)
{
    static const boost::wregex pattern(L"([0-9]+):([0-5][0-9]):([0-5][0-9])");
    boost::wcmatch m;
    if (!MatchWhole(text, pattern, m))
        return false;
    auto t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return false;
    tm.tm_hour = MatchToInt(m, 1);
    tm.tm_min = MatchToInt(m, 2);
    tm.tm_sec = MatchToInt(m, 3);
    tm.tm_isdst = -1;
    if (!MakeTime(tm, t))
        return false;
    time = t;
    return true;
}

bool ParseTimeOffset(std::wstring_view text, int64_t& seconds)
{
    static const boost::wregex pattern(L"([+-]?) *([0-9]{1,9}) +([0-9]{1,9}):([0-5][0-9]):([0-5][0-9])");
    boost::wcmatch m;
    if (!MatchWhole(text, pattern, m))
        return false;
    int64_t value = int64_t{MatchToInt(m, 2)} * 86400 + int64_t{MatchToInt(m, 3)} * 3600 +
                    MatchToInt(m, 4) * 60 + MatchToInt(m, 5);
    seconds = m.length(1) && *m[1].first == L'-' ? -value : value;
    return true;
}
