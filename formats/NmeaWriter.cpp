/*
 * Builds RMC and GGA sentences field by field as text and frames them with a checksum. Both
 * writers take the same path: the time, the position if UsablePosition accepts it, the numeric
 * fields, then Finish, which alone touches the caller's buffer. A value that is absent still
 * leaves its comma, because a reader finds the fields by counting them.
 */
#include "formats/NmeaWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "formats/IsoTime.h"
#include "formats/NmeaSentenceReader.h"
#include "model/text/Format.h"

namespace {

// Copies the body, framed with '$', its checksum and CR LF, into the buffer.
size_t Finish(const std::string& body, char* buffer, size_t size)
{
    const std::string text = NmeaSentenceText(body);
    // The extra 1 is the terminating zero. A sentence that does not fit is dropped whole, and the
    // buffer becomes an empty string if it has room for that zero.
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
        // One unit is 1e-4 minutes, 600000 to the degree. A longitude of 8.5 gives 5100000 units,
        // so 8 degrees and 30 minutes, printed as 00830.0000. The sign shows only in the letter.
        const long long units = std::llround(std::fabs(value) * 600000.0);
        const long long degrees = units / 600000;
        const double minutes = static_cast<double>(units % 600000) / 10000.0;
        const char* format = width == 9 ? "%09.4f,%c," : "%010.4f,%c,";
        text +=
            StrFormatA(format, static_cast<double>(degrees) * 100 + minutes, value < 0 ? negative : positive);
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

size_t WriteRmc(char* buffer, size_t size, const double* lat, const double* lon, const int64_t* time,
                const double* course, const double* speed)
{
    std::string text = "GPRMC,";
    std::tm tm{};
    AppendTime(text, time, &tm);
    // Converted again because AppendTime does not tell whether it succeeded; time and date are
    // thus filled or empty together.
    const bool haveTime = time && TimeToUtcTm(*time, tm);
    if (UsablePosition(lat, lon)) {
        text += "A,";
        AppendPosition(text, *lat, *lon);
    } else {
        text += "V,,,,,";
    }
    // Metres per second to knots: 10 * 3600 / 1852 prints as 19.4.
    text += speed && std::isfinite(*speed) ? StrFormatA("%.1f,", *speed * 3600 / 1852) : std::string(",");
    text += course && std::isfinite(*course) ? StrFormatA("%.1f,", *course) : std::string(",");
    if (haveTime)
        text +=
            StrFormatA("%02u%02u%02u,", tm.tm_mday, tm.tm_mon + 1, ((tm.tm_year + 1900) % 100 + 100) % 100);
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
    // Null, zero and negative counts print as 00, and 15 prints as 12.
    const int count = satellites && *satellites > 0 ? std::min(*satellites, 12) : 0;
    text += StrFormatA("%02u,", count);
    text += dilution100 ? StrFormatA("%.1f,", *dilution100 / 100.0) : std::string(",");
    text += altitude && std::isfinite(*altitude) ? StrFormatA("%.1f,M,", *altitude) : std::string(",M,");
    // The last two commas leave two empty fields, which bring GGA to the 15 that ParseNmeaSentence
    // asks for.
    text += geoid && std::isfinite(*geoid) ? StrFormatA("%.1f,M,,", *geoid) : std::string(",M,,");
    return Finish(text, buffer, size);
}
