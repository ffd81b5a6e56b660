// ParseNmeaSentence: RMC and GGA of any talker into one record of values.
#include <string>

#include <gtest/gtest.h>

#include "formats/IsoTime.h"
#include "formats/NmeaTestUtil.h"
#include "formats/NmeaValues.h"

using nmeatest::kGga;
using nmeatest::kRmc;

TEST(NmeaValuesTest, ParsesRmcAndGga)
{
    // One record for all, as a port keeps it: each sentence must clear what it carries.
    NmeaValues v;
    ASSERT_TRUE(ParseNmeaSentence(kRmc, v));
    EXPECT_TRUE(v.m_hasLat && v.m_hasLon && v.m_hasTimeOfDay && v.m_hasDateTime && v.m_hasSpeed &&
                v.m_hasCourse);
    EXPECT_NEAR(v.m_lat, 48 + 7.038 / 60, 1e-12);
    EXPECT_NEAR(v.m_lon, 11 + 31.0 / 60, 1e-12);
    EXPECT_DOUBLE_EQ(v.m_timeOfDay, 12 * 3600 + 35 * 60 + 19.5);
    EXPECT_EQ(v.m_dateTime, ParseIsoTime("1994-03-23T12:35:19Z"));
    EXPECT_NEAR(v.m_speed, 22.4 * 1.852, 1e-12);
    EXPECT_FALSE(v.m_hasAltitude);

    ASSERT_TRUE(ParseNmeaSentence(kGga, v)); // another talker, southern and western
    EXPECT_NEAR(v.m_lat, -(48 + 7.038 / 60), 1e-12);
    EXPECT_NEAR(v.m_lon, -(11 + 31.0 / 60), 1e-12);
    EXPECT_TRUE(v.m_hasAltitude);
    EXPECT_DOUBLE_EQ(v.m_altitude, 545.4);
    EXPECT_EQ(v.m_satellites, 8u);
    EXPECT_FALSE(v.m_hasDateTime); // a GGA has no date: the RMC's does not stay

    EXPECT_FALSE(ParseNmeaSentence("GPGSA,A,3,04,05,,09,12", v)); // GSA is not read

    // Status V still gives the position; 69 is 2069.
    ASSERT_TRUE(ParseNmeaSentence("GPRMC,000000,V,4807.038,N,01131.000,E,10.0,,010169,,", v));
    EXPECT_TRUE(v.m_hasLat);
    EXPECT_DOUBLE_EQ(v.m_speed, 18.52);
    EXPECT_EQ(v.m_dateTime, ParseIsoTime("2069-01-01T00:00:00Z"));

    // Latitude 99° refused; 99 is 1999.
    ASSERT_TRUE(ParseNmeaSentence("GPRMC,235959,A,9907.038,N,01131.000,E,,,311299,,", v));
    EXPECT_FALSE(v.m_hasLat);
    EXPECT_EQ(v.m_dateTime, ParseIsoTime("1999-12-31T23:59:59Z"));
}

// A time or date field with blanks before its numbers reads as "%02u%02u%02u" reads it;
// ZDA gives a date with a four-digit year.
TEST(NmeaValuesTest, BlanksBeforeNumbersAndZda)
{
    NmeaValues v;
    ASSERT_TRUE(ParseNmeaSentence("GPRMC, 222519,A,4807.038,N,01131.000,E,,, 010524,,", v));
    ASSERT_TRUE(v.m_hasTimeOfDay && v.m_hasDateTime);
    EXPECT_DOUBLE_EQ(v.m_timeOfDay, 22 * 3600 + 25 * 60 + 19);
    EXPECT_EQ(v.m_dateTime, ParseIsoTime("2024-05-01T22:25:19Z"));
    ASSERT_TRUE(ParseNmeaSentence("GPGGA, 222519.5,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", v));
    EXPECT_DOUBLE_EQ(v.m_timeOfDay, 22 * 3600 + 25 * 60 + 19.5);

    const struct {
        const char* body;
        const char* time; // null: refused
    } rows[] = {
        {"GPZDA,201530.00,04,07,2023,00,00", "2023-07-04T20:15:30Z"},
        {"GNZDA, 201530,4,7,2023,,", "2023-07-04T20:15:30Z"},
        {"GPZDA,201530.00,04,07,23,00,00", nullptr}, // the year has four digits
        {"GPZDA,201530.00,04,13,2023,00,00", nullptr},
        {"GPZDA,201530.00,00,07,2023,00,00", nullptr},
        {"GPZDA,,04,07,2023,00,00", nullptr},
        {"GPZDA,201530.00,04,07", nullptr},
        {"GPRMC,201530.00,04,07,2023,00,00", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        int64_t time = 0;
        ASSERT_EQ(ParseNmeaZda(row.body, time), row.time != nullptr);
        if (row.time) {
            EXPECT_EQ(time, ParseIsoTime(row.time));
        }
    }
}

TEST(NmeaValuesTest, CountsFields)
{
    const struct {
        std::string body;
        bool parses;
    } rows[] = {
        {"GPRMC" + std::string(10, ','), false}, // RMC needs 12 fields
        {"GPRMC" + std::string(11, ','), true},
        {"GPGGA" + std::string(13, ','), false}, // GGA needs 15
        {"GPGGA" + std::string(14, ','), true},
        {"GPRMC" + std::string(127, ','), true}, // 128 fields at the most
        {"GPRMC" + std::string(128, ','), false},
        {"GPRMC", false},
        {"RMC,,,,,,,,,,,", false}, // a name without a talker
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        NmeaValues v;
        EXPECT_EQ(ParseNmeaSentence(row.body, v), row.parses);
    }
}
