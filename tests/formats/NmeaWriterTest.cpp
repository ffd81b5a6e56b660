// WriteRmc and WriteGga: fields, rounding, limits, and sentences the reader takes back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/IsoTime.h"
#include "formats/NmeaTestUtil.h"
#include "formats/NmeaWriter.h"

using nmeatest::Lower;
using nmeatest::ReadAll;
using nmeatest::Sentence;

TEST(NmeaWriterTest, WritesRmcAndGga)
{
    char buffer[256];
    const int64_t time = ParseIsoTime("2024-05-01T07:08:09Z");
    double lat = 47.5, lon = -8.25, speed = 10, course = 84.45;
    size_t n = WriteRmc(buffer, sizeof buffer, &lat, &lon, &time, &course, &speed);
    EXPECT_EQ(std::string(buffer, n),
              Lower(Sentence("GPRMC,070809,A,4730.0000,N,00815.0000,W,19.4,84.5,010524,,,")));
    n = WriteRmc(buffer, sizeof buffer, &lat, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(buffer, n), Lower(Sentence("GPRMC,,V,,,,,,,,,,")));

    // A minute that rounds up to 60 moves into the degrees.
    lat = 47.99999999;
    lon = 179.999999999;
    n = WriteRmc(buffer, sizeof buffer, &lat, &lon, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(buffer, n), Lower(Sentence("GPRMC,,A,4800.0000,N,18000.0000,E,,,,,,")));

    lat = -33.5;
    lon = 151.25;
    const int satellites = 14, hdop = 90;
    const double altitude = 12.34;
    n = WriteGga(buffer, sizeof buffer, &lat, &lon, &time, &satellites, &hdop, &altitude, nullptr);
    EXPECT_EQ(std::string(buffer, n),
              Lower(Sentence("GPGGA,070809,3330.0000,S,15115.0000,E,1,12,0.9,12.3,M,,M,,")));

    // Too small a buffer gives nothing; what we write reads back with its checksum.
    EXPECT_EQ(WriteRmc(buffer, 20, &lat, &lon, &time, nullptr, nullptr), 0u);
    n = WriteRmc(buffer, sizeof buffer, &lat, &lon, &time, nullptr, nullptr);
    const std::vector<std::string> read = ReadAll(std::string(buffer, n));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], std::string(buffer, n));
}
