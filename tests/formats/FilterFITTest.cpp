// FilterFIT: activity and course files into projects, its options, and its errors. The
// fixtures under tests/data/fit/ are written by make_fixtures.py from the protocol.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterFIT.h"
#include "formats/FormatsTestUtil.h"
#include "formats/IsoTime.h"
#include "formats/fit/Encode.h"
#include "model/geo/GeoLine.h"
#include "model/items/TrackStatistics.h"
#include "model/items/ProjectData.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

namespace {

using formatstest::Wide;

std::wstring Fixture(const std::string& name)
{
    return Wide(lvtest::DataPath("fit/" + name));
}

struct Options {
    bool laps = false;
    bool coursePoints = false;
    bool indoor = true;
};

ProjectData Import(const std::string& name, Options options = {})
{
    FilterFIT filter(nullptr, options.laps, options.coursePoints, options.indoor);
    ProjectData project;
    EXPECT_TRUE(filter.Import(Fixture(name), project)) << name << ": error " << filter.GetLastError();
    return project;
}

const TrkSeg& Segment(const ProjectData& project, unsigned track, unsigned segment)
{
    return *project.m_tracks.GetAt(track)->m_segments.GetAt(segment);
}

std::string Time(int64_t time)
{
    return FormatIsoTime(time);
}

// A file of our own encoder from messages.
std::string Encoded(const std::vector<fit::Mesg>& mesgs)
{
    std::ostringstream stream;
    fit::Encode encode;
    encode.Open(stream);
    for (const fit::Mesg& mesg : mesgs)
        encode.Write(mesg);
    encode.Close();
    return stream.str();
}

fit::Mesg FileId(uint8_t type)
{
    fit::Mesg mesg(fit::MesgNum::kFileId);
    mesg.SetFieldRawValue(fit::FileIdField::kType, type);
    return mesg;
}

fit::Mesg Record(double lat, double lon, uint32_t time)
{
    fit::Mesg mesg(fit::MesgNum::kRecord);
    mesg.SetFieldRawValue(fit::kTimestampField, time);
    mesg.SetFieldRawValue(fit::RecordField::kPositionLat, static_cast<int32_t>(lat * 2147483648.0 / 180));
    mesg.SetFieldRawValue(fit::RecordField::kPositionLong, static_cast<int32_t>(lon * 2147483648.0 / 180));
    return mesg;
}

bool SoundPoints(const Wpts& list)
{
    for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
        const Waypoint& p = *list.m_points.GetAt(i);
        if (!(std::fabs(p.m_lat) <= 90) || !(std::fabs(p.m_lon) <= 180) || !std::isfinite(p.m_ele) ||
            !std::isfinite(p.m_temperature))
            return false;
    }
    return true;
}

// 0 when every invariant holds: a known error code, and whatever was read lies on the
// earth with finite values. The shape of a libFuzzer entry point.
int FitFuzzOne(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool options : {false, true}) {
        FilterFIT filter(nullptr, options, options, !options);
        ProjectData project;
        const int error = filter.Read(bytes, project);
        if (error != 0 && error != 4 && error != 6)
            return 1;
        bool sound = SoundPoints(project.m_waypoints);
        for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
            const Track& track = *project.m_tracks.GetAt(t);
            for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
                sound = sound && SoundPoints(*track.m_segments.GetAt(s));
        }
        if (!sound)
            return 2;
    }
    return 0;
}

// The same for the data of a file: wrapped with a right header and CRC, so that the
// listeners, not only the integrity test, see any damage to it.
int FitDataFuzzOne(const uint8_t* data, size_t size)
{
    const std::string bytes = fit::Encode::MakeFile(std::string(reinterpret_cast<const char*>(data), size),
                                                    fit::ProtocolVersion::V20);
    return FitFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

TEST(FilterFIT, ActivityBecomesATrackPerSession)
{
    const ProjectData project = Import("activity.fit", {.laps = true});
    EXPECT_EQ(project.m_name, L"2021-05-01T08:01:20Z"); // the activity's timestamp
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const Track& track = *project.m_tracks.GetAt(0);
    EXPECT_EQ(track.m_name, L"2021-05-01T08:00:00Z Road");
    EXPECT_EQ(track.m_comment,
              L"StartTime: 2021-05-01T08:00:00Z\nSport: Cycling\nSubSport: Road\n"
              L"TotalElapsedTime: 76.000s = 00:01:16.000\nDistance: 370m\n"
              L"AvgSpeed: 5.0 m/s = 18.0 km/h\nEnhancedAvgSpeed: 5.0 m/s = 18.0 km/h\nAvrHeartRate: 130\n"
              L"Device 0:\n"
              L"  product_name: Edge 1k\n"
              L"  serial_number: 3912345678 (0xe931a84e 108622)\n"
              L"  battery_voltage: 3.91V\n"
              L"  battery_status: ok\n"
              L"  manufacturer: GARMIN\n"
              L"  product: TRAINING CENTER\n"
              L"  software_version: 2.500000\n"
              L"Device 1:\n"
              L"  device_type: heart rate\n"
              L"  serial_number: 74565 (0x00012345 74565)\n"
              L"  battery_status: low\n"
              L"  source_type: ANT+\n");

    // Timer stop_all and stop split the segments; a second stop adds no empty one; the
    // record with neither position nor distance is dropped.
    ASSERT_EQ(track.m_segments.GetCount(), 2u);
    const TrkSeg& first = Segment(project, 0, 0);
    ASSERT_EQ(first.m_points.GetCount(), 3u);
    const Waypoint& p0 = *first.m_points.GetAt(0);
    EXPECT_NEAR(p0.m_lat, 47.5, 1e-7);
    EXPECT_NEAR(p0.m_lon, 8.25, 1e-7);
    EXPECT_NEAR(p0.m_ele, 512.4, 1e-9);
    EXPECT_EQ(Time(p0.m_time), "2021-05-01T08:00:00Z");
    EXPECT_EQ(p0.m_heartRate, 120);
    EXPECT_EQ(p0.m_cadence, 80);
    EXPECT_EQ(p0.m_power, 200);
    EXPECT_EQ(p0.m_temperature, 18.0);
    const Waypoint& p2 = *first.m_points.GetAt(2);
    EXPECT_EQ(p2.m_cadence, 86); // cadence256 of 85.5 rounds up
    EXPECT_FALSE(p2.HasElevation());
    EXPECT_EQ(p2.m_heartRate, Waypoint::kNoHeartRate);
    EXPECT_EQ(p2.m_power, Waypoint::kNoPower);
    EXPECT_FALSE(p2.HasTemperature());
    const TrkSeg& second = Segment(project, 0, 1);
    ASSERT_EQ(second.m_points.GetCount(), 2u);
    EXPECT_NEAR(second.m_points.GetAt(0)->m_lat, -33.875, 1e-7);
    EXPECT_NEAR(second.m_points.GetAt(0)->m_lon, 151.2125, 1e-7);
    EXPECT_EQ(second.m_points.GetAt(0)->m_temperature, -5.0);

    // The first lap ends at a position; the second has none but still counts.
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    const Waypoint& lap = *project.m_waypoints.m_points.GetAt(0);
    EXPECT_EQ(lap.Name(), L"Lap 001");
    EXPECT_EQ(Time(lap.m_time), "2021-05-01T08:00:35Z");
    EXPECT_NEAR(lap.m_lat, 47.502, 1e-7);
    EXPECT_EQ(lap.Comment(),
              L"2021-05-01T08:00:00Z\nSport: Cycling\nTotalElapsedTime: 35.000s = 00:00:35.000\n"
              L"Distance: 250m\nStartTime: 2021-05-01T08:00:00Z\n"
              L"EndPosition: 47.50199994, 8.25199993");
}

TEST(FilterFIT, WithoutTheLapOptionNoWaypoints)
{
    EXPECT_EQ(Import("activity.fit").m_waypoints.m_points.GetCount(), 0u);
}

TEST(FilterFIT, FixturesOfTheProtocolsCornersDecode)
{
    // Compressed timestamps, developer fields and big-endian definitions, as their points.
    struct Case {
        const char* file;
        unsigned points;
        double lastLat, lastLon, lastEle;
        const char* lastTime;
        const wchar_t* trackName;
    };
    const Case cases[] = {
        {"compressed.fit", 5, 10.004, 20.0, 104.0, "2021-05-01T08:00:38Z", L"2021-05-01T08:00:29Z Running"},
        {"developer.fit", 3, 46.02, 7.0, kNoValue, "2021-05-01T08:00:02Z", L"2021-05-01T08:00:00Z Treadmill"},
        {"big_endian.fit", 2, -12.345778, -76.54331, 3211.0, "2021-05-01T08:00:01Z",
         L"2021-05-01T08:00:00Z Trail"},
        {"odd_definitions.fit", 1, 45.0, 9.0, kNoValue, "2021-05-01T08:00:00Z", L"2021-05-01T08:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProjectData project = Import(c.file);
        ASSERT_EQ(project.m_tracks.GetCount(), 1u);
        EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, c.trackName);
        ASSERT_EQ(project.m_tracks.GetAt(0)->CountPoints(), c.points);
        const SmartArray<Waypoint>& points = Segment(project, 0, 0).m_points;
        const Waypoint& last = *points.GetAt(points.GetCount() - 1);
        EXPECT_NEAR(last.m_lat, c.lastLat, 1e-7);
        EXPECT_NEAR(last.m_lon, c.lastLon, 1e-7);
        EXPECT_NEAR(last.m_ele, c.lastEle, 1e-9);
        EXPECT_EQ(Time(last.m_time), c.lastTime);
    }
}

TEST(FilterFIT, TwoSessionsTwoTracksWithTheirOwnLaps)
{
    const ProjectData project = Import("two_sessions.fit", {.laps = true});
    ASSERT_EQ(project.m_tracks.GetCount(), 2u);
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"2021-05-01T08:00:00Z Cycling"); // sub-sport generic
    EXPECT_EQ(project.m_tracks.GetAt(1)->m_name, L"2021-05-01T09:00:00Z Running"); // sub-sport invalid
    EXPECT_EQ(project.m_tracks.GetAt(0)->CountPoints(), 2u);
    EXPECT_EQ(project.m_tracks.GetAt(1)->CountPoints(), 2u);
    const SmartArray<Waypoint>& laps = project.m_waypoints.m_points;
    ASSERT_EQ(laps.GetCount(), 3u);
    const wchar_t* names[] = {L"Lap 001", L"Lap 001", L"Lap 002"};
    const wchar_t* starts[] = {L"2021-05-01T08:00:00Z\n", L"2021-05-01T09:00:00Z\n",
                               L"2021-05-01T09:00:00Z\n"};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(laps.GetAt(i)->Name(), names[i]);
        EXPECT_EQ(laps.GetAt(i)->Comment().rfind(starts[i], 0), 0u) << i;
    }
}

TEST(FilterFIT, SummaryFirstRecordsJoinTheLastSession)
{
    const ProjectData project = Import("summary_first.fit", {.laps = true});
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const Track& track = *project.m_tracks.GetAt(0);
    EXPECT_EQ(track.m_name, L"2021-05-01T08:00:00Z Running");
    ASSERT_EQ(track.m_segments.GetCount(), 1u);
    ASSERT_EQ(track.CountPoints(), 3u);
    EXPECT_NEAR(Segment(project, 0, 0).m_points.GetAt(2)->m_ele, 402.0, 1e-9);
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(
        project.m_waypoints.m_points.GetAt(0)->Comment().rfind(L"2021-05-01T08:00:00Z\nSport: Running", 0),
        0u);
}

TEST(FilterFIT, RecordsWithoutAnySessionStillMakeATrack)
{
    const std::string bytes =
        Encoded({FileId(fit::FileType::kActivity), Record(47, 8, 1000000000), Record(47.001, 8, 1000000010)});
    FilterFIT filter;
    ProjectData project;
    ASSERT_EQ(filter.Read(bytes, project), 0);
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"2021-09-08T01:46:40Z");
    EXPECT_EQ(project.m_tracks.GetAt(0)->CountPoints(), 2u);
}

// A device clock counting from power-on ("system time", below 0x10000000) reads through
// the file's timestamp_correlation, also for the records before it; without one, system
// times stay as they are rather than being guessed at.
TEST(FilterFIT, SystemTimeTurnsIntoUtcThroughTheCorrelation)
{
    const ProjectData project = Import("system_time.fit", {.laps = true});
    EXPECT_EQ(project.m_name, L"2021-05-01T08:00:21Z");
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"2021-05-01T07:59:50Z Running");
    const SmartArray<Waypoint>& points = Segment(project, 0, 0).m_points;
    ASSERT_EQ(points.GetCount(), 5u);
    const char* times[] = {"2021-05-01T07:59:50Z", "2021-05-01T07:59:55Z", "2021-05-01T08:00:00Z",
                           "2021-05-01T08:00:10Z", "2021-05-01T08:00:20Z"};
    for (unsigned i = 0; i < points.GetCount(); ++i)
        EXPECT_EQ(Time(points.GetAt(i)->m_time), times[i]) << i;
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(Time(project.m_waypoints.m_points.GetAt(0)->m_time), "2021-05-01T08:00:20Z");

    const std::string uncorrelated = Encoded({FileId(fit::FileType::kActivity), Record(47, 8, 1000)});
    FilterFIT filter;
    ProjectData kept;
    ASSERT_EQ(filter.Read(uncorrelated, kept), 0);
    ASSERT_EQ(kept.m_tracks.GetCount(), 1u);
    EXPECT_EQ(Time(Segment(kept, 0, 0).m_points.GetAt(0)->m_time), "1989-12-31T00:16:40Z");
}

TEST(FilterFIT, IndoorRecordsAreLaidOutByTheirDistances)
{
    const ProjectData indoor = Import("indoor.fit");
    ASSERT_EQ(indoor.m_tracks.GetCount(), 2u);
    const Track& trainer = *indoor.m_tracks.GetAt(0);
    EXPECT_EQ(trainer.m_name, L"2021-05-01T08:00:00Z Indoor Cycling");
    // A session without any position: eastwards along the equator at their distances,
    // across its timer stop.
    ASSERT_EQ(trainer.m_segments.GetCount(), 2u);
    ASSERT_EQ(trainer.CountPoints(), 3u);
    const double distances[] = {0, 1000, 2500};
    for (unsigned i = 0; i < 3; ++i) {
        const Waypoint& p = *Segment(indoor, 0, i / 2).m_points.GetAt(i % 2);
        EXPECT_NEAR(p.m_lat, 0, 1e-12) << i;
        EXPECT_NEAR(GeoDistance(0, 0, p.m_lon, p.m_lat, kGeoVincenty), distances[i], 1e-3) << i;
        EXPECT_EQ(p.m_heartRate, 100 + i);
    }
    // Some with positions: only those stay.
    ASSERT_EQ(indoor.m_tracks.GetAt(1)->m_segments.GetCount(), 1u);
    const SmartArray<Waypoint>& mixed = Segment(indoor, 1, 0).m_points;
    ASSERT_EQ(mixed.GetCount(), 1u);
    EXPECT_NEAR(mixed.GetAt(0)->m_lat, 1.0, 1e-7);

    const ProjectData outdoor = Import("indoor.fit", {.indoor = false});
    ASSERT_EQ(outdoor.m_tracks.GetCount(), 2u);
    EXPECT_TRUE(outdoor.m_tracks.GetAt(0)->m_segments.IsEmpty());
    EXPECT_EQ(outdoor.m_tracks.GetAt(1)->CountPoints(), 1u);
}

// A bike computer records for a minute before its first fix, with timer stops in that
// time, and writes its laps and session after every record. A session with positions
// keeps only those, in every segment: nothing is laid out on the equator, and the ride
// is as long as the device and gpsbabel say.
TEST(FilterFIT, OutdoorRideDropsTheRecordsBeforeItsFirstFix)
{
    for (bool indoor : {true, false}) {
        SCOPED_TRACE(indoor);
        const ProjectData project = Import("device_ride.fit", {.laps = true, .indoor = indoor});
        ASSERT_EQ(project.m_tracks.GetCount(), 1u);
        const Track& track = *project.m_tracks.GetAt(0);
        EXPECT_EQ(track.m_name, L"2022-06-12T07:30:00Z Road");
        ASSERT_EQ(track.m_segments.GetCount(), 1u);
        const SmartArray<Waypoint>& points = Segment(project, 0, 0).m_points;
        ASSERT_EQ(points.GetCount(), 109u);
        EXPECT_EQ(Time(points.GetAt(0)->m_time), "2022-06-12T07:31:00Z");
        EXPECT_NEAR(points.GetAt(0)->m_lat, 47.37, 1e-7);
        EXPECT_NEAR(points.GetAt(0)->m_lon, 8.54, 1e-7);
        EXPECT_EQ(Time(points.GetAt(108)->m_time), "2022-06-12T07:40:00Z");
        TrackStatistics stats;
        track.ComputeStatistics(stats, 0, GeoDistanceFunction(kGeoVincenty));
        // `gpsbabel -i garmin_fit -f device_ride.fit -o gpx` read by `lvtool stats`.
        EXPECT_NEAR(stats.m_distance, 3422.032, 0.001);
        // The device's own count: the session's total_distance less the 65 m its wheel
        // sensor counted before the fix (the fixture sums on a sphere).
        EXPECT_NEAR(stats.m_distance, 3485.13 - 65, 0.001 * 3420);

        const SmartArray<Waypoint>& laps = project.m_waypoints.m_points;
        ASSERT_EQ(laps.GetCount(), 2u);
        EXPECT_EQ(laps.GetAt(1)->Name(), L"Lap 002");
        EXPECT_EQ(laps.GetAt(1)->Comment().rfind(L"2022-06-12T07:30:00Z\nSport: Cycling", 0), 0u);
    }
}

// Multisport watches write all records, then all laps, then every session: a session
// takes the records and laps up to its end (its timestamp, else start and elapsed time),
// cutting the timer stretch that runs on. Written the other way, each session after its
// own records, the file reads as it always did: the record stamped at the transition's
// end then comes after that session and belongs to the next.
TEST(FilterFIT, MultisportSessionsTakeTheirRecordsByTime)
{
    const struct {
        const char* file;
        std::vector<std::vector<unsigned>> segments; // points per segment of each track
        const char* transitionEnd;                   // the last time of the transition
    } layouts[] = {
        {"multisport.fit", {{11}, {3}, {7, 10}}, "2022-06-12T09:02:10Z"},
        {"multisport_in_order.fit", {{11}, {2}, {8, 10}}, "2022-06-12T09:02:00Z"},
    };
    const wchar_t* names[] = {L"2022-06-12T09:00:00Z Running", L"2022-06-12T09:01:40Z Transition",
                              L"2022-06-12T09:02:10Z Cycling"};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file);
        const ProjectData project = Import(layout.file, {.laps = true});
        ASSERT_EQ(project.m_tracks.GetCount(), 3u);
        for (unsigned t = 0; t < 3; ++t) {
            const Track& track = *project.m_tracks.GetAt(t);
            EXPECT_EQ(track.m_name, names[t]);
            ASSERT_EQ(track.m_segments.GetCount(), layout.segments[t].size()) << t;
            for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
                EXPECT_EQ(track.m_segments.GetAt(s)->m_points.GetCount(), layout.segments[t][s]) << t << s;
        }
        // The record at the running session's end is its last.
        EXPECT_EQ(Time(Segment(project, 0, 0).m_points.GetAt(10)->m_time), "2022-06-12T09:01:40Z");
        EXPECT_EQ(Time(Segment(project, 1, 0).m_points.GetAt(0)->m_time), "2022-06-12T09:01:50Z");
        const SmartArray<Waypoint>& transition = Segment(project, 1, 0).m_points;
        EXPECT_EQ(Time(transition.GetAt(transition.GetCount() - 1)->m_time), layout.transitionEnd);

        // Each session's laps are numbered from 1 and start with its start time; the
        // transition's lap has no end position and no waypoint.
        const SmartArray<Waypoint>& laps = project.m_waypoints.m_points;
        ASSERT_EQ(laps.GetCount(), 4u);
        const struct {
            const wchar_t* name;
            const wchar_t* start;
        } expected[] = {{L"Lap 001", L"2022-06-12T09:00:00Z\nSport: Running"},
                        {L"Lap 002", L"2022-06-12T09:00:00Z\nSport: Running"},
                        {L"Lap 001", L"2022-06-12T09:02:10Z\nSport: Cycling"},
                        {L"Lap 002", L"2022-06-12T09:02:10Z\nSport: Cycling"}};
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(laps.GetAt(i)->Name(), expected[i].name) << i;
            EXPECT_EQ(laps.GetAt(i)->Comment().rfind(expected[i].start, 0), 0u) << i;
        }
    }
}

// A session that tells no end at all takes every record waiting, as sessions always did.
TEST(FilterFIT, SessionWithoutAnyTimeTakesAllWaiting)
{
    fit::Mesg bare(fit::MesgNum::kSession);
    bare.SetFieldRawValue(fit::SessionField::kSport, 1);
    const std::string bytes = Encoded({FileId(fit::FileType::kActivity), Record(47, 8, 1000000000),
                                       Record(47.001, 8, 1000000010), bare, Record(47.002, 8, 1000000020)});
    FilterFIT filter;
    ProjectData project;
    ASSERT_EQ(filter.Read(bytes, project), 0);
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_name, L"Running");
    EXPECT_EQ(project.m_tracks.GetAt(0)->CountPoints(), 3u); // the last one after it joins
    EXPECT_EQ(project.m_tracks.GetAt(0)->m_segments.GetCount(), 2u);
}

TEST(FilterFIT, CourseBecomesOneTrack)
{
    const ProjectData plain = Import("course.fit");
    ASSERT_EQ(plain.m_tracks.GetCount(), 1u);
    EXPECT_EQ(plain.m_tracks.GetAt(0)->m_name, L"Alpenpass Cycling");
    ASSERT_EQ(plain.m_tracks.GetAt(0)->m_segments.GetCount(), 1u);
    const SmartArray<Waypoint>& points = Segment(plain, 0, 0).m_points;
    ASSERT_EQ(points.GetCount(), 3u); // the record without a position is dropped
    EXPECT_NEAR(points.GetAt(2)->m_lat, 46.598, 1e-7);
    EXPECT_NEAR(points.GetAt(2)->m_ele, 1802.0, 1e-9);
    EXPECT_EQ(points.GetAt(2)->m_heartRate, Waypoint::kNoHeartRate); // not read from courses
    EXPECT_EQ(plain.m_waypoints.m_points.GetCount(), 0u);

    const ProjectData all = Import("course.fit", {.laps = true, .coursePoints = true});
    const SmartArray<Waypoint>& waypoints = all.m_waypoints.m_points;
    ASSERT_EQ(waypoints.GetCount(), 3u); // the lap, then two course points; one has no position
    EXPECT_EQ(waypoints.GetAt(0)->Name(), L"Lap 001");
    EXPECT_EQ(waypoints.GetAt(0)->Comment().rfind(L"Alpenpass\nSport: Cycling\nTotalElapsedTime: 20.000s", 0),
              0u);
    EXPECT_EQ(waypoints.GetAt(1)->Name(), L"Climb");
    EXPECT_EQ(waypoints.GetAt(1)->Comment(), L"Alpenpass\nType: 3th category\nDistance: 111m");
    EXPECT_EQ(Time(waypoints.GetAt(1)->m_time), "2021-05-01T10:00:10Z");
    EXPECT_EQ(waypoints.GetAt(2)->Name(), L"Odd");
    EXPECT_EQ(waypoints.GetAt(2)->Comment(), L"Alpenpass\nType: unknown course point type");
    EXPECT_FALSE(waypoints.GetAt(2)->HasTime());
}

TEST(FilterFIT, FileOfAnotherKindImportsEmpty)
{
    FilterFIT filter;
    ProjectData project;
    project.m_name = L"old";
    ASSERT_EQ(filter.Read(Encoded({FileId(2), Record(1, 2, 1000000000)}), project), 0);
    EXPECT_TRUE(project.IsEmpty());
    EXPECT_EQ(project.m_name, L"");
}

TEST(FilterFIT, ErrorCodes)
{
    lvtest::TempDir dir;
    const std::string good = lvtest::ReadFileBytes(lvtest::DataPath("fit/activity.fit"));
    std::string flipped = good;
    flipped[100] ^= 0x10;
    lvtest::WriteFileBytes(dir / "crc.fit", flipped);
    lvtest::WriteFileBytes(dir / "short.fit", good.substr(0, good.size() - 10));
    lvtest::WriteFileBytes(dir / "other.fit", "<gpx></gpx>");
    lvtest::WriteFileBytes(dir / "empty.fit", "");
    struct Case {
        const char* what;
        std::wstring path;
        int error;
        bool touched; // whether the project was emptied
    };
    const Case cases[] = {
        {"empty path", L"", 2, false},
        {"no such file", Wide(dir / "missing.fit"), 2, false},
        {"a folder", Wide(dir.Path()), 2, false},
        {"not a FIT file", Wide(dir / "other.fit"), 6, false},
        {"an empty file", Wide(dir / "empty.fit"), 6, false},
        {"a wrong CRC", Wide(dir / "crc.fit"), 4, false},
        {"truncated", Wide(dir / "short.fit"), 4, false},
        {"a definition larger than its data", Fixture("damaged_definition.fit"), 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterFIT filter;
        ProjectData project;
        project.m_name = L"kept";
        EXPECT_FALSE(filter.Import(c.path, project));
        EXPECT_EQ(filter.GetLastError(), c.error);
        EXPECT_EQ(project.m_name.empty(), c.touched);
    }
}

TEST(FilterFIT, ProbeCloneAndDirections)
{
    FilterFIT filter(nullptr, true, true, false);
    EXPECT_TRUE(filter.Probe(Fixture("activity.fit")));
    EXPECT_TRUE(filter.Probe(Fixture("damaged_definition.fit"))); // no integrity test here
    EXPECT_FALSE(filter.Probe(Wide(lvtest::DataPath("fit/make_fixtures.py"))));
    EXPECT_FALSE(filter.Probe(L""));
    EXPECT_FALSE(filter.Probe(Fixture("missing.fit")));
    EXPECT_EQ(filter.GetFileTypes(), L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|");
    EXPECT_TRUE(filter.CanImport());
    EXPECT_FALSE(filter.CanExport());
    ProjectData project;
    EXPECT_FALSE(filter.Export(L"x.fit", project));
    EXPECT_EQ(filter.GetLastError(), 6);

    const auto clone = filter.Clone();
    const auto* copy = dynamic_cast<const FilterFIT*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetLapToWaypoint());
    EXPECT_TRUE(copy->GetCptToWaypoint());
    EXPECT_FALSE(copy->GetIndoorSupport());
    EXPECT_EQ(copy->GetDeviceTraits(), filter.GetDeviceTraits());
}

// The fixtures' data changed byte by byte and cut short, each wrapped again with a right
// header and CRC, so that the listeners, not only the integrity test, see the damage.
TEST(FilterFIT, MutatedFilesKeepTheProjectSound)
{
    std::vector<std::string> seeds; // the data of each fixture, without header and CRC
    for (const char* name :
         {"activity.fit", "compressed.fit", "developer.fit", "big_endian.fit", "two_sessions.fit",
          "summary_first.fit", "indoor.fit", "course.fit", "system_time.fit", "multisport.fit"}) {
        const std::string file = lvtest::ReadFileBytes(lvtest::DataPath(std::string("fit/") + name));
        ASSERT_GT(file.size(), 16u) << name;
        seeds.push_back(file.substr(14, file.size() - 16));
    }
    lvtest::FuzzOptions options;
    // Cut every 7 bytes; every byte with its low bit and with all its bits flipped.
    options.derive = [](const std::string& data, const lvtest::FuzzSink& run) {
        for (size_t n = 0; n < data.size(); n += 7) {
            if (!run(data.substr(0, n)))
                return;
        }
        for (size_t i = 0; i < data.size(); ++i) {
            for (int flip : {0x01, 0xFF}) {
                std::string changed = data;
                changed[i] = static_cast<char>(changed[i] ^ flip);
                if (!run(changed))
                    return;
            }
        }
    };
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FitDataFuzzOne, options));
}
