#include "formats/NmeaPort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "formats/IsoTime.h"
#include "model/text/Format.h"

namespace {

// A number at the start of the field as "%lf" reads it; false when there is none or it is
// not finite.
bool ReadDouble(const std::string& field, double& value)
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
size_t ReadDigits(const std::string& text, size_t at, size_t width, unsigned& value)
{
    size_t n = 0;
    value = 0;
    while (n < width && at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at + n] - '0');
        ++n;
    }
    return n;
}

// "hhmmss[.fff]": the number of fields read (at least 3 for a time) and the seconds since
// midnight, the digits after the point a decimal fraction.
int ReadTimeOfDay(const std::string& field, double& seconds)
{
    unsigned h = 0, m = 0, s = 0;
    size_t at = ReadDigits(field, 0, 2, h);
    if (at == 0)
        return 0;
    size_t n = ReadDigits(field, at, 2, m);
    if (n == 0)
        return 1;
    at += n;
    n = ReadDigits(field, at, 2, s);
    if (n == 0)
        return 2;
    at += n;
    seconds = h * 3600.0 + m * 60.0 + s;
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
bool ReadCoordinate(const std::string& value, const std::string& hemisphere, char positive, char negative,
                    double limit, double& degrees)
{
    double raw = 0;
    if (!ReadDouble(value, raw) || hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative))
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
void ReadPosition(const std::string* fields, NmeaValues& v)
{
    double lat = 0, lon = 0;
    if (ReadCoordinate(fields[0], fields[1], 'N', 'S', 90, lat) &&
        ReadCoordinate(fields[2], fields[3], 'E', 'W', 180, lon)) {
        v.m_lat = lat;
        v.m_lon = lon;
        v.m_hasLat = v.m_hasLon = true;
    }
}

// Copies the body, framed with '$', its checksum and CR LF, into the buffer.
size_t Finish(const std::string& body, char* buffer, size_t size)
{
    const std::string text = NmeaSentenceText(body);
    if (!buffer || text.size() + 1 > size) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}

void AppendTime(std::string& text, const int64_t* time, std::tm* tm)
{
    if (time && TimeToUtcTm(*time, *tm))
        text += StrFormatA("%02u%02u%02u,", tm->tm_hour, tm->tm_min, tm->tm_sec);
    else
        text += ',';
}

// ddmm.mmmm,N,dddmm.mmmm,E, rounded to 1e-4 minutes as a whole, so that a minute that
// rounds up to 60 becomes the next degree.
void AppendPosition(std::string& text, double lat, double lon)
{
    auto part = [&](double value, int width, char positive, char negative) {
        const long long units = std::llround(std::fabs(value) * 600000.0);
        const long long degrees = units / 600000;
        const double minutes = static_cast<double>(units % 600000) / 10000.0;
        const char* format = width == 9 ? "%09.4f,%c," : "%010.4f,%c,";
        text += StrFormatA(format, static_cast<double>(degrees) * 100 + minutes, value < 0 ? negative : positive);
    };
    part(lat, 9, 'N', 'S');
    part(lon, 10, 'E', 'W');
}

bool UsablePosition(const double* lat, const double* lon)
{
    return lat && lon && std::isfinite(*lat) && std::isfinite(*lon) && std::fabs(*lat) <= 90 &&
           std::fabs(*lon) <= 360;
}

} // namespace

void NmeaPort::CloseFile::operator()(std::FILE* file) const
{
    std::fclose(file);
}

NmeaPort::NmeaPort() = default;

NmeaPort::~NmeaPort()
{
    Close();
}

bool NmeaPort::Open(unsigned port, unsigned baud, unsigned timeoutMs, const std::string& rawCopyPath)
{
    Close();
    if (!m_port.Open(port, baud, timeoutMs))
        return false;
    m_portMode = true;
    if (!rawCopyPath.empty())
        m_rawCopy.reset(std::fopen(rawCopyPath.c_str(), "ab"));
    return true;
}

bool NmeaPort::OpenFile(const std::filesystem::path& path)
{
    Close();
    // Devices are read through Open.
    return m_file.Open(path);
}

void NmeaPort::Close()
{
    m_port.Close();
    m_file.Close();
    m_portMode = false;
    m_reader.Reset();
    m_values = NmeaValues();
    m_rawCopy.reset();
}

bool NmeaPort::ReadSentence(std::string* text)
{
    IByteSource& source = m_portMode ? static_cast<IByteSource&>(m_port) : m_file;
    if (!m_reader.ReadSentence(source))
        return false;
    if (text || m_rawCopy) {
        const std::string line = NmeaSentenceText(m_reader.GetSentence());
        if (text)
            *text = line;
        if (m_rawCopy) {
            std::fwrite(line.data(), 1, line.size(), m_rawCopy.get());
            std::fflush(m_rawCopy.get());
        }
    }
    return true;
}

bool NmeaPort::ParseSentence()
{
    if (!m_portMode)
        m_values = NmeaValues();
    std::string fields[128];
    size_t count = 1;
    for (char c : m_reader.GetSentence()) {
        if (c == ',') {
            if (count == 128)
                return false;
            ++count;
        } else {
            fields[count - 1] += c;
        }
    }
    if (count < 2 || fields[0].size() <= 4)
        return false;
    const std::string type = fields[0].substr(2, 3);
    if (type == "RMC" && count >= 12)
        return ParseRmc(fields, count);
    if (type == "GGA" && count >= 15)
        return ParseGga(fields, count);
    return false;
}

bool NmeaPort::ParseRmc(const std::string* fields, size_t)
{
    NmeaValues& v = m_values;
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
        unsigned day = 0, month = 0, year = 0;
        const std::string& date = fields[9];
        size_t at = ReadDigits(date, 0, 2, day);
        size_t n2 = at ? ReadDigits(date, at, 2, month) : 0;
        size_t n3 = n2 ? ReadDigits(date, at + n2, 2, year) : 0;
        if (n3 && month >= 1 && month <= 12) {
            std::tm tm{};
            tm.tm_year = static_cast<int>(year > 69 ? 1900 + year : 2000 + year) - 1900;
            tm.tm_mon = static_cast<int>(month) - 1;
            tm.tm_mday = static_cast<int>(day);
            tm.tm_hour = 0;
            int64_t midnight = 0;
            if (UtcTmToTime(tm, midnight)) {
                v.m_dateTime = midnight + static_cast<int64_t>(std::floor(seconds));
                v.m_hasDateTime = true;
            }
        }
    }
    return true;
}

bool NmeaPort::ParseGga(const std::string* fields, size_t)
{
    NmeaValues& v = m_values;
    v.m_hasTimeOfDay = v.m_hasLat = v.m_hasLon = v.m_hasSatellites = v.m_hasAltitude = v.m_hasDateTime = false;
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
    return true;
}

bool NmeaPort::GetLogDate(std::tm& date) const
{
    int64_t time = 0;
    return m_file.GetLastWriteTime(time) && TimeToUtcTm(time, date);
}

size_t WriteRmc(char* buffer, size_t size, const double* lat, const double* lon, const int64_t* time,
                const double* course, const double* speed)
{
    std::string text = "GPRMC,";
    std::tm tm{};
    AppendTime(text, time, &tm);
    const bool haveTime = time && TimeToUtcTm(*time, tm);
    if (UsablePosition(lat, lon)) {
        text += "A,";
        AppendPosition(text, *lat, *lon);
    } else {
        text += "V,,,,,";
    }
    text += speed && std::isfinite(*speed) ? StrFormatA("%.1f,", *speed * 3600 / 1852) : std::string(",");
    text += course && std::isfinite(*course) ? StrFormatA("%.1f,", *course) : std::string(",");
    if (haveTime)
        text += StrFormatA("%02u%02u%02u,", tm.tm_mday, tm.tm_mon + 1, ((tm.tm_year + 1900) % 100 + 100) % 100);
    else
        text += ',';
    text += ",,";
    return Finish(text, buffer, size);
}

size_t WriteGga(char* buffer, size_t size, const double* lat, const double* lon, const int64_t* time,
                const int* satellites, const int* dilution100, const double* altitude, const double* geoid)
{
    std::string text = "GPGGA,";
    std::tm tm{};
    AppendTime(text, time, &tm);
    if (UsablePosition(lat, lon)) {
        AppendPosition(text, *lat, *lon);
        text += "1,";
    } else {
        text += ",,,,0,";
    }
    const int count = satellites && *satellites > 0 ? std::min(*satellites, 12) : 0;
    text += StrFormatA("%02u,", count);
    text += dilution100 ? StrFormatA("%.1f,", *dilution100 / 100.0) : std::string(",");
    text += altitude && std::isfinite(*altitude) ? StrFormatA("%.1f,M,", *altitude) : std::string(",M,");
    text += geoid && std::isfinite(*geoid) ? StrFormatA("%.1f,M,,", *geoid) : std::string(",M,,");
    return Finish(text, buffer, size);
}
