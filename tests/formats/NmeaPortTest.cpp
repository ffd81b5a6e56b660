// NmeaPort over files and a pseudo-terminal, and the RMC and GGA writers.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/IsoTime.h"
#include "formats/NmeaPort.h"
#include "formats/NmeaTestUtil.h"
#include "support/TestSupport.h"

using nmeatest::kGga;
using nmeatest::kRmc;
using nmeatest::Lower;
using nmeatest::ReadAll;
using nmeatest::Sentence;

TEST(NmeaPortTest, WritesRmcAndGga)
{
    char buffer[256];
    const int64_t time = ParseIsoTime("2024-05-01T07:08:09Z");
    double lat = 47.5, lon = -8.25, speed = 10, course = 84.45;
    size_t n = WriteRmc(buffer, sizeof buffer, &lat, &lon, &time, &course, &speed);
    EXPECT_EQ(std::string(buffer, n), Lower(Sentence("GPRMC,070809,A,4730.0000,N,00815.0000,W,19.4,84.5,010524,,,")));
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
    EXPECT_EQ(std::string(buffer, n), Lower(Sentence("GPGGA,070809,3330.0000,S,15115.0000,E,1,12,0.9,12.3,M,,M,,")));

    // Too small a buffer gives nothing; what we write reads back with its checksum.
    EXPECT_EQ(WriteRmc(buffer, 20, &lat, &lon, &time, nullptr, nullptr), 0u);
    n = WriteRmc(buffer, sizeof buffer, &lat, &lon, &time, nullptr, nullptr);
    const std::vector<std::string> read = ReadAll(std::string(buffer, n));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], std::string(buffer, n));
}

TEST(NmeaPortTest, ReadsASerialPortWithTimeOut)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    ASSERT_EQ(::setenv("LOMVARENDO_COM_PORTS", ("7=" + slave).c_str(), 1), 0);
    lvtest::TempDir dir;
    {
        NmeaPort port;
        ASSERT_TRUE(port.Open(7, 4800, 200, (dir / "raw.log").string()));
        const std::string bytes = Sentence(kRmc) + Sentence(kGga);
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_TRUE(port.ReadSentence());
        ASSERT_TRUE(port.ParseSentence());
        ASSERT_TRUE(port.ReadSentence());
        ASSERT_TRUE(port.ParseSentence());
        // On a port the values of RMC and GGA combine.
        EXPECT_TRUE(port.GetValues().m_hasSpeed);
        EXPECT_TRUE(port.GetValues().m_hasAltitude);
        // Nothing more comes: the read gives up after the time-out.
        EXPECT_FALSE(port.ReadSentence());
        EXPECT_TRUE(port.AtEnd());
    }
    ::unsetenv("LOMVARENDO_COM_PORTS");
    ::close(master);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "raw.log").size(), Sentence(kRmc).size() + Sentence(kGga).size());
    NmeaPort closed;
    EXPECT_FALSE(closed.Open(7, 4800, 100));   // the number names no device now
}
