// FilterNmea: logs to one track, tracks to RMC sentences, damaged logs.
#include <sys/stat.h>
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterNmea.h"
#include "formats/FormatsTestUtil.h"
#include "formats/IsoTime.h"
#include "model/items/ProjectData.h"
#include "support/TestSupport.h"

namespace {

std::string Sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", sum);
    return "$" + body + "*" + hex + "\r\n";
}

using formatstest::Wide;

void SetModified(const std::filesystem::path& path, int64_t time)
{
    const timeval times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

} // namespace

TEST(FilterNmeaTest, ImportJoinsSentencesOfOneSecond)
{
    lvtest::TempDir dir;
    const auto log = dir / "a.log";
    std::string bytes = Sentence("GPRMC,100000,A,4730.000,N,00815.000,E,1.0,90.0,040723,,") +
                        Sentence("GPGGA,100000,4730.000,N,00815.000,E,1,08,0.9,500.5,M,46.9,M,,") +
                        Sentence("GPGGA,100001,4730.100,N,00815.000,E,1,08,0.9,501.5,M,46.9,M,,") +
                        Sentence("GPRMC,,A,4730.200,N,00815.000,E,,,,,") +
                        Sentence("GPRMC,,A,4730.300,N,00815.000,E,,,,,") +
                        Sentence("GPRMC,100004,V,,,,,,,040723,,"); // no position: no point
    // A damaged line in the middle costs only itself.
    bytes.insert(Sentence("GPRMC,100000,A,4730.000,N,00815.000,E,1.0,90.0,040723,,").size(),
                 "$GPRMC,garbage*00\r\n");
    lvtest::WriteFileBytes(log, bytes);
    SetModified(log, ParseIsoTime("2023-07-04T23:30:00Z"));

    FilterNmea filter;
    EXPECT_TRUE(filter.Probe(Wide(log)));
    ProjectData project;
    project.m_name = L"kept";
    ASSERT_TRUE(filter.Import(Wide(log), project));
    EXPECT_EQ(project.m_name, L"kept");
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const Track& track = *project.m_tracks.GetAt(0);
    EXPECT_EQ(track.m_name, L"LOG230704");
    ASSERT_EQ(track.m_segments.GetCount(), 1u);
    const auto& points = track.m_segments.GetAt(0)->m_points;
    ASSERT_EQ(points.GetCount(), 4u);
    EXPECT_EQ(points.GetAt(0)->m_time, ParseIsoTime("2023-07-04T10:00:00Z"));
    EXPECT_DOUBLE_EQ(points.GetAt(0)->m_ele, 500.5);
    // A GGA takes the date of the RMC before it.
    EXPECT_EQ(points.GetAt(1)->m_time, ParseIsoTime("2023-07-04T10:00:01Z"));
    EXPECT_DOUBLE_EQ(points.GetAt(1)->m_ele, 501.5);
    EXPECT_NEAR(points.GetAt(3)->m_lat, 47.505, 1e-12); // no time field: a point each
    EXPECT_FALSE(points.GetAt(3)->HasElevation());
}

// A receiver that logs GGA fixes and its date only in ZDA sentences: each fix after a ZDA
// takes its date, on over midnight, and the fixes before the first ZDA are dated back
// from it; a later RMC's date goes on to the fixes after it. Times with a leading blank
// read as "%02u" reads.
TEST(FilterNmeaTest, ZdaDatesTheGgaFixesAroundIt)
{
    lvtest::TempDir dir;
    const auto log = dir / "zda.log";
    lvtest::WriteFileBytes(log, Sentence("GPGGA,235957,4730.000,N,00815.000,E,1,08,0.9,500,M,46.9,M,,") +
                                    Sentence("GPZDA,235958.00,31,12,2023,00,00") +
                                    Sentence("GPGGA,235958.50,4730.100,N,00815.000,E,1,08,0.9,501,M,,M,,") +
                                    Sentence("GPGGA, 000001,4730.200,N,00815.000,E,1,08,0.9,502,M,,M,,") +
                                    Sentence("GPZDA,garbage,,,,,") +
                                    Sentence("GPRMC,000002,A,4730.300,N,00815.000,E,,,150624,,") +
                                    Sentence("GPGGA,000003,4730.400,N,00815.000,E,1,08,0.9,503,M,,M,,"));
    FilterNmea filter;
    ProjectData project;
    ASSERT_TRUE(filter.Import(Wide(log), project));
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const auto& points = project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    ASSERT_EQ(points.GetCount(), 5u);
    const char* times[] = {"2023-12-31T23:59:57Z", "2023-12-31T23:59:58Z", "2024-01-01T00:00:01Z",
                           "2024-06-15T00:00:02Z", "2024-06-15T00:00:03Z"};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(FormatIsoTime(points.GetAt(i)->m_time), times[i]) << i;
    EXPECT_DOUBLE_EQ(points.GetAt(4)->m_ele, 503);

    // Before a ZDA of the next day, a fix of the evening is dated back over midnight; a
    // fix without a time of day stays without one.
    lvtest::WriteFileBytes(log, Sentence("GPGGA,235959,4730.000,N,00815.000,E,1,08,0.9,500,M,46.9,M,,") +
                                    Sentence("GPGGA,,4730.100,N,00815.000,E,1,08,0.9,501,M,,M,,") +
                                    Sentence("GPZDA,000001,01,01,2024,,"));
    ProjectData back;
    ASSERT_TRUE(filter.Import(Wide(log), back));
    const auto& dated = back.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    ASSERT_EQ(dated.GetCount(), 2u);
    EXPECT_EQ(FormatIsoTime(dated.GetAt(0)->m_time), "2023-12-31T23:59:59Z");
    EXPECT_FALSE(dated.GetAt(1)->HasTime());
}

// Fixes with only a time of day (GGA) take the date of the last RMC, the next day when
// their time of day goes back, and those before the first RMC are dated back from it, a
// day earlier when their time of day is later. Rows as gpsbabel 1.8 dates the same log
// (gpsbabel -t -i nmea -f a.log -o unicsv,utc=0 -F -).
TEST(FilterNmeaTest, RmcDatesTheGgaFixesAroundIt)
{
    auto gga = [](const char* time) {
        return Sentence(std::string("GPGGA,") + time + ",4730.000,N,00815.000,E,1,08,0.9,500,M,46.9,M,,");
    };
    struct Case {
        const char* name;
        std::string log;
        std::vector<const char*> times;
    };
    const Case cases[] = {
        {"on over midnight and on after going back",
         Sentence("GPRMC,235958,A,4730.000,N,00815.000,E,,,311224,,") + gga("235958") + gga("235959") +
             gga("000000") + gga("120001") + gga("110001"),
         {"2024-12-31T23:59:58Z", "2024-12-31T23:59:59Z", "2025-01-01T00:00:00Z", "2025-01-01T12:00:01Z",
          "2025-01-02T11:00:01Z"}},
        {"back from the first RMC",
         gga("010000") + gga("120000") + gga("110000") + gga("230000") +
             Sentence("GPRMC,000001,A,4730.000,N,00815.000,E,,,010125,,") + gga("000001"),
         {"2024-12-30T01:00:00Z", "2024-12-30T12:00:00Z", "2024-12-31T11:00:00Z", "2024-12-31T23:00:00Z",
          "2025-01-01T00:00:01Z"}},
        // A receiver that sends GGA before RMC in each second: the RMC dates its own fix.
        {"GGA first in each second",
         gga("235959") + Sentence("GPRMC,235959,A,4730.000,N,00815.000,E,,,311224,,") + gga("000000") +
             gga("000001") + Sentence("GPRMC,000001,A,4730.000,N,00815.000,E,,,010125,,"),
         {"2024-12-31T23:59:59Z", "2025-01-01T00:00:00Z", "2025-01-01T00:00:01Z"}},
    };
    lvtest::TempDir dir;
    const auto log = dir / "rmc.log";
    FilterNmea filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lvtest::WriteFileBytes(log, c.log);
        ProjectData project;
        ASSERT_TRUE(filter.Import(Wide(log), project));
        ASSERT_EQ(project.m_tracks.GetCount(), 1u);
        const auto& points = project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
        ASSERT_EQ(points.GetCount(), c.times.size());
        for (unsigned i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(FormatIsoTime(points.GetAt(i)->m_time), c.times[i]) << i;
            EXPECT_DOUBLE_EQ(points.GetAt(i)->m_ele, 500) << i;
        }
    }
}

// Each kind of damage costs only its own line: every good fix before and after it stays.
TEST(FilterNmeaTest, DamagedLogKeepsEveryGoodFix)
{
    auto fix = [](int second) {
        return Sentence("GPRMC,1000" + std::to_string(10 + second) + ",A,4730.000,N,00815.000,E,,,040723,,");
    };
    std::string wrongSum = fix(1);
    wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '0' ? '1' : '0';
    std::string lfOnly = fix(3);
    lfOnly.erase(lfOnly.size() - 2, 1);
    const std::string truncated = fix(5).substr(0, 30);
    const std::string log = fix(0) + wrongSum + fix(2) + lfOnly + fix(4) + truncated + fix(6) + lfOnly;

    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "damaged.log", log);
    FilterNmea filter;
    ProjectData project;
    ASSERT_TRUE(filter.Import(Wide(dir / "damaged.log"), project));
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const auto& points = project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    std::vector<std::string> times;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        times.push_back(FormatIsoTime(points.GetAt(i)->m_time));
    // The bad checksum (second 1) and the cut-off line (second 5) are lost; the LF-only
    // lines (second 3, twice) read like any other.
    EXPECT_EQ(times, (std::vector<std::string>{"2023-07-04T10:00:10Z", "2023-07-04T10:00:12Z",
                                               "2023-07-04T10:00:13Z", "2023-07-04T10:00:14Z",
                                               "2023-07-04T10:00:16Z", "2023-07-04T10:00:13Z"}));
}

TEST(FilterNmeaTest, ExportAndReadBack)
{
    lvtest::TempDir dir;
    ProjectData project;
    auto track = std::make_unique<Track>();
    auto segment = std::make_unique<TrkSeg>();
    for (int i = 0; i < 3; ++i) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = -33.5 + i * 0.001;
        point->m_lon = 151.25;
        point->m_time = i == 1 ? kNoTime : ParseIsoTime("2024-05-01T10:00:00Z") + i;
        segment->m_points.Add(std::move(point));
    }
    track->m_segments.Add(std::move(segment));
    project.m_tracks.Add(std::move(track));
    auto waypoint = std::make_unique<Waypoint>();
    project.m_waypoints.m_points.Add(std::move(waypoint)); // not written

    FilterNmea filter;
    ASSERT_TRUE(filter.Export(Wide(dir / "out.log"), project));
    const std::string bytes = lvtest::ReadFileBytes(dir / "out.log");
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1),
              Sentence("GPRMC,100000,A,3330.0000,S,15115.0000,E,,,010524,,,"));
    ProjectData back;
    ASSERT_TRUE(filter.Import(Wide(dir / "out.log"), back));
    ASSERT_EQ(back.m_tracks.GetCount(), 1u);
    const auto& points = back.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    ASSERT_EQ(points.GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_NEAR(points.GetAt(i)->m_lat,
                    project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(i)->m_lat, 1e-6);
        EXPECT_EQ(points.GetAt(i)->m_time,
                  project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(i)->m_time);
    }

    // No tracks: an empty file; errors 2 for no path and a missing folder.
    ASSERT_TRUE(filter.Export(Wide(dir / "empty.log"), ProjectData()));
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "empty.log"), "");
    EXPECT_FALSE(filter.Export(L"", project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Export(Wide(dir / "no" / "x.log"), project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Import(Wide(dir / "missing.log"), back));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Probe(Wide(dir / "empty.log")));
}

// Mutations of a small log: never a crash, and every point read is on the globe.
TEST(FilterNmeaTest, MutatedLogsReplay)
{
    lvtest::TempDir dir;
    std::string seed;
    for (int i = 0; i < 20; ++i)
        seed +=
            Sentence("GPRMC,1000" + std::to_string(10 + i) + ",A,4730.000,N,00815.000,E,1.0,90.0,040723,,") +
            Sentence("GPGGA,1000" + std::to_string(10 + i) +
                     ",4730.000,N,00815.000,E,1,08,0.9,500,M,46.9,M,,");
    seed += lvtest::ReadFileBytes(lvtest::DataPath("nmea/zda_gga.log")); // dates from ZDA
    std::mt19937 random(11);
    FilterNmea filter;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = seed;
        for (int k = 0; k < 1 + round % 8; ++k) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.erase(at, 1 + random() % 30);
                break;
            default:
                bytes.insert(at, std::string(1 + random() % 600, static_cast<char>(random())));
                break;
            }
            if (bytes.empty())
                bytes = "$";
        }
        lvtest::WriteFileBytes(dir / "m.log", bytes);
        ProjectData project;
        filter.Probe(Wide(dir / "m.log"));
        ASSERT_TRUE(filter.Import(Wide(dir / "m.log"), project));
        for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
            const auto& points = project.m_tracks.GetAt(t)->m_segments.GetAt(0)->m_points;
            for (unsigned i = 0; i < points.GetCount(); ++i)
                ASSERT_LE(std::fabs(points.GetAt(i)->m_lat), 90.0);
        }
    }
}
