#include "formats/NmeaValues.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <system_error>

#include "formats/IsoTime.h"

namespace {

// A body holds at most 127 commas.
constexpr size_t kMaxFields = 128;

// A number at the start of the field as "%lf" reads it; false when there is none or it is
// not finite.
bool ReadDouble(std::string_view field, double& value)
{
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double read = 0;
    auto [stop, ec] = std::from_chars(p, end, read);
    if (ec != std::errc() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// Up to `width` decimal digits at text[at]; the count read, 0 when none.
size_t ReadDigits(std::string_view text, size_t at, size_t width, unsigned& value)
{
    size_t n = 0;
    value = 0;
    while (n < width && at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at + n] - '0');
        ++n;
    }
    return n;
}

// As "%02u" reads: blanks first, then up to two digits. The position after them, or npos
// when there are none.
size_t ReadTwoDigits(std::string_view text, size_t at, unsigned& value)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    const size_t n = ReadDigits(text, at, 2, value);
    return n == 0 ? std::string_view::npos : at + n;
}

// Three numbers as "%02u%02u%02u" reads them ("ddmmyy", "hhmmss"): the count read (3 for
// all) and the position after the last.
int ReadThreeNumbers(std::string_view field, unsigned (&numbers)[3], size_t& end)
{
    end = 0;
    for (int n = 0; n < 3; ++n) {
        const size_t at = ReadTwoDigits(field, end, numbers[n]);
        if (at == std::string_view::npos)
            return n;
        end = at;
    }
    return 3;
}

// Midnight UTC of a date in seconds since 1970; false for a month that is none.
bool Midnight(unsigned year, unsigned month, unsigned day, int64_t& time)
{
    if (month < 1 || month > 12)
        return false;
    std::tm tm{};
    tm.tm_year = static_cast<int>(year) - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(day);
    return UtcTmToTime(tm, time);
}

// "hhmmss[.fff]": the number of fields read (at least 3 for a time) and the seconds since
// midnight, the digits after the point a decimal fraction.
int ReadTimeOfDay(std::string_view field, double& seconds)
{
    // Each number may follow blanks, as with "%02u" (a receiver that writes " 222519").
    unsigned hms[3] = {};
    size_t at = 0;
    const int read = ReadThreeNumbers(field, hms, at);
    if (read < 3)
        return read;
    seconds = hms[0] * 3600.0 + hms[1] * 60.0 + hms[2];
    if (at < field.size() && field[at] == '.') {
        double scale = 0.1;
        for (++at; at < field.size() && field[at] >= '0' && field[at] <= '9' && scale > 1e-9; ++at) {
            seconds += (field[at] - '0') * scale;
            scale /= 10;
        }
    }
    return 3;
}

// ddmm.mmmm with its hemisphere letter as degrees; false when either is unusable.
bool ReadCoordinate(std::string_view value, std::string_view hemisphere, char positive, char negative,
                    double limit, double& degrees)
{
    double raw = 0;
    if (!ReadDouble(value, raw) || hemisphere.size() != 1 ||
        (hemisphere[0] != positive && hemisphere[0] != negative))
        return false;
    const double whole = std::trunc(raw / 100);
    double result = whole + (raw - whole * 100) / 60;
    if (hemisphere[0] == negative)
        result = -result;
    if (!(std::fabs(result) <= limit))
        return false;
    degrees = result;
    return true;
}

// The position of four fields: latitude, N or S, longitude, E or W; kept only when both
// halves are usable.
void ReadPosition(const std::string_view* fields, NmeaValues& v)
{
    double lat = 0, lon = 0;
    if (ReadCoordinate(fields[0], fields[1], 'N', 'S', 90, lat) &&
        ReadCoordinate(fields[2], fields[3], 'E', 'W', 180, lon)) {
        v.m_lat = lat;
        v.m_lon = lon;
        v.m_hasLat = v.m_hasLon = true;
    }
}

void ParseRmc(const std::string_view* fields, NmeaValues& v)
{
    v.m_hasTimeOfDay = v.m_hasLat = v.m_hasLon = v.m_hasCourse = v.m_hasSpeed = v.m_hasDateTime = false;
    ReadPosition(fields + 3, v);
    double knots = 0;
    if (ReadDouble(fields[7], knots)) {
        v.m_speed = knots * 1.852;
        v.m_hasSpeed = true;
    }
    if (ReadDouble(fields[8], v.m_course))
        v.m_hasCourse = true;
    double seconds = 0;
    const int read = ReadTimeOfDay(fields[1], seconds);
    if (read == 3) {
        v.m_timeOfDay = seconds;
        v.m_hasTimeOfDay = true;
        unsigned dmy[3] = {};
        size_t end = 0;
        int64_t midnight = 0;
        if (ReadThreeNumbers(fields[9], dmy, end) == 3 &&
            Midnight(dmy[2] > 69 ? 1900 + dmy[2] : 2000 + dmy[2], dmy[1], dmy[0], midnight)) {
            v.m_dateTime = midnight + static_cast<int64_t>(std::floor(seconds));
            v.m_hasDateTime = true;
        }
    }
}

void ParseGga(const std::string_view* fields, NmeaValues& v)
{
    v.m_hasTimeOfDay = v.m_hasLat = v.m_hasLon = v.m_hasSatellites = v.m_hasAltitude = v.m_hasDateTime =
        false;
    double seconds = 0;
    if (ReadTimeOfDay(fields[1], seconds) == 3) {
        v.m_timeOfDay = seconds;
        v.m_hasTimeOfDay = true;
    }
    ReadPosition(fields + 2, v);
    unsigned satellites = 0;
    if (ReadDigits(fields[7], 0, 9, satellites) > 0) {
        v.m_satellites = satellites;
        v.m_hasSatellites = true;
    }
    if (!fields[10].empty() && fields[10][0] == 'M' && ReadDouble(fields[9], v.m_altitude))
        v.m_hasAltitude = true;
}

// Views into the body, those past the last field empty; the count of fields, 0 when the
// body has too many.
size_t SplitFields(std::string_view body, std::string_view (&fields)[kMaxFields])
{
    size_t count = 0;
    for (size_t start = 0, at = 0; at <= body.size(); ++at) {
        if (at < body.size() && body[at] != ',')
            continue;
        if (count == kMaxFields)
            return 0;
        fields[count++] = body.substr(start, at - start);
        start = at + 1;
    }
    return count;
}

} // namespace

bool ParseNmeaSentence(std::string_view body, NmeaValues& values)
{
    std::string_view fields[kMaxFields];
    const size_t count = SplitFields(body, fields);
    if (count < 2 || fields[0].size() <= 4)
        return false;
    const std::string_view type = fields[0].substr(2, 3);
    if (type == "RMC" && count >= 12) {
        ParseRmc(fields, values);
        return true;
    }
    if (type == "GGA" && count >= 15) {
        ParseGga(fields, values);
        return true;
    }
    return false;
}

bool ParseNmeaZda(std::string_view body, int64_t& dateTime)
{
    std::string_view fields[kMaxFields];
    const size_t count = SplitFields(body, fields);
    if (count < 5 || fields[0].size() <= 4 || fields[0].substr(2, 3) != "ZDA")
        return false;
    double seconds = 0;
    unsigned day = 0, month = 0, year = 0;
    int64_t midnight = 0;
    if (ReadTimeOfDay(fields[1], seconds) != 3 ||
        ReadTwoDigits(fields[2], 0, day) == std::string_view::npos ||
        ReadTwoDigits(fields[3], 0, month) == std::string_view::npos ||
        ReadDigits(fields[4], 0, 4, year) != 4 || day < 1 || day > 31 ||
        !Midnight(year, month, day, midnight))
        return false;
    dateTime = midnight + static_cast<int64_t>(std::floor(seconds));
    return true;
}
