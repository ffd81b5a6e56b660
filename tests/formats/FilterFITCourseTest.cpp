// FilterFITCourse: the messages it writes, in order and with their values, read back by our
// FIT decoder, and what a failed export leaves.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterFIT.h"
#include "formats/FilterFITCourse.h"
#include "formats/FitValues.h"
#include "formats/IsoTime.h"
#include "formats/fit/Decode.h"
#include "formats/fit/MesgListeners.h"
#include "model/geo/GeoLine.h"
#include "model/items/ProjectData.h"
#include "support/TestSupport.h"
#include "formats/FormatsTestUtil.h"

namespace {

class Collector : public fit::MesgListener {
public:
    // Keeps a copy of each message in file order, so that the tests can index them after Read has
    // returned.
    void OnMesg(fit::Mesg& mesg) override { mesgs.push_back(mesg); }
    std::vector<fit::Mesg> mesgs;
};

// Latitude comes first, unlike in GeoDistance. A null `time` leaves the waypoint's time at its
// default, which stands for none, and kNoValue does the same for the elevation.
std::unique_ptr<Waypoint> Point(double lat, double lon, double ele = kNoValue, const char* time = nullptr)
{
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    point->m_ele = ele;
    if (time)
        point->m_time = ParseIsoTime(time);
    return point;
}

// Writes the project and decodes the result. `now` has a fixed default so that the creation time
// can be compared exactly. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::vector<fit::Mesg> Written(const ProjectData& project, int64_t now = ParseIsoTime("2024-05-01T12:00:00Z"))
{
    std::string bytes;
    EXPECT_TRUE(FilterFITCourse::Write(project, now, bytes));
    EXPECT_TRUE(fit::Decode::CheckIntegrity(bytes));
    Collector collector;
    fit::Decode().Read(bytes, collector);
    return collector.mesgs;
}

// The message names in order, events with their type: "event 0" starts, "event 4" stops.
std::string Sequence(const std::vector<fit::Mesg>& mesgs)
{
    std::string out;
    for (const fit::Mesg& mesg : mesgs) {
        out += out.empty() ? "" : " ";
        out += mesg.GetName();
        if (mesg.GetNum() == fit::MesgNum::kEvent)
            out += std::to_string(mesg.GetField(1)->GetENUMValue());
    }
    return out;
}

// A field that is not valid gives kNoValue and is never dereferenced.
double Value(const fit::Mesg& mesg, uint8_t field)
{
    return mesg.IsFieldValid(field) ? mesg.GetField(field)->GetFLOAT64Value() : kNoValue;
}

// The project owns the route; the pointer returned is only for adding points while the project
// lives.
Route* AddRoute(ProjectData& project, const wchar_t* name)
{
    auto route = std::make_unique<Route>();
    route->m_name = name;
    return project.m_routes.Add(std::move(route));
}

} // namespace

// What the points lack must be missing from the file too, not written as zero. The indices follow
// the sequence: 0 file_id, 1 course, 2 lap, 3 start event, 4 to 6 records, 7 stop event.
TEST(FilterFITCourseTest, RouteWithoutTimesOrElevations)
{
    ProjectData project;
    Route* route = AddRoute(project, L"Über den Paß");
    route->m_points.Add(Point(47.5, 8.25));
    route->m_points.Add(Point(47.51, 8.26));
    route->m_points.Add(Point(-0.5, -0.5));
    const auto mesgs = Written(project);
    ASSERT_EQ(Sequence(mesgs), "file_id course lap event0 record record record event4");

    const fit::Mesg& fileId = mesgs[0];
    EXPECT_EQ(fileId.GetField(0)->GetENUMValue(), 6);
    EXPECT_EQ(fileId.GetField(1)->GetUINT16Value(), 1);
    EXPECT_EQ(fileId.GetField(2)->GetUINT16Value(), 20119);
    // The creation time is the `now` given to Write, since the route has no time of its own.
    EXPECT_EQ(fileId.GetField(4)->GetUINT32Value(), ToFitTime(ParseIsoTime("2024-05-01T12:00:00Z")).value());

    EXPECT_EQ(mesgs[1].GetField(5)->GetSTRINGValue(), L"Über den Paß");
    EXPECT_EQ(mesgs[1].GetField(4)->GetENUMValue(), 0);
    EXPECT_EQ(mesgs[1].GetField(6)->GetUINT32Value(), 3u);

    // GeoDistance takes longitude before latitude.
    const double leg1 = GeoDistance(8.25, 47.5, 8.26, 47.51, kGeoVincenty);
    const double total = leg1 + GeoDistance(8.26, 47.51, -0.5, -0.5, kGeoVincenty);
    const fit::Mesg& lap = mesgs[2];
    // The second leg runs some 5400 km, so the relative part of the tolerance allows about half a
    // metre on top of the centimetre.
    EXPECT_NEAR(Value(lap, 9), total, 0.01 + total * 1e-7);
    // Without times there is no timer (8) and no speed (13) in the lap, and no timestamp (253) in
    // either event.
    EXPECT_FALSE(lap.IsFieldValid(8));
    EXPECT_FALSE(lap.IsFieldValid(13));
    EXPECT_FALSE(mesgs[3].IsFieldValid(253));
    EXPECT_FALSE(mesgs[7].IsFieldValid(253));

    // Positions truncated toward zero, on both sides of it; distances run along the route.
    EXPECT_EQ(mesgs[4].GetField(0)->GetSINT32Value(), static_cast<int32_t>(47.5 * 2147483648.0 / 180));
    // -0.5 * 2^31 / 180 = -5965232.36
    EXPECT_EQ(mesgs[6].GetField(0)->GetSINT32Value(), -5965232);
    // The two signs test different things: 47.5 degrees is 566697073.78 units, which rounding to
    // nearest would raise by one, while -5965232.36 would become -5965233 if rounded down.
    EXPECT_EQ(mesgs[6].GetField(1)->GetSINT32Value(), -5965232);
    EXPECT_EQ(Value(mesgs[4], 5), 0);
    EXPECT_NEAR(Value(mesgs[5], 5), leg1, 0.01);
    for (int i = 4; i < 7; ++i) {
        EXPECT_FALSE(mesgs[i].IsFieldValid(253));
        EXPECT_FALSE(mesgs[i].IsFieldValid(2));
    }
}

// Two segments make one course with a single pair of events. The middle point has an elevation but
// no time, so the lap's figures have to come from the first and last points' times.
TEST(FilterFITCourseTest, TimedTrackHasTimerSpeedClimbAndTimes)
{
    ProjectData project;
    auto track = std::make_unique<Track>();
    track->m_name = L"Lauf";
    auto first = std::make_unique<TrkSeg>();
    first->m_points.Add(Point(48.0, 11.0, 500, "2024-05-01T10:00:00Z"));
    first->m_points.Add(Point(48.1, 11.0, 560, nullptr));
    auto second = std::make_unique<TrkSeg>();
    second->m_points.Add(Point(48.2, 11.1, 520, "2024-05-01T11:00:00Z"));
    track->m_segments.Add(std::move(first));
    track->m_segments.Add(std::move(second));
    project.m_tracks.Add(std::move(track));

    const auto mesgs = Written(project);
    ASSERT_EQ(Sequence(mesgs), "file_id course lap event0 record record record event4");
    // The second leg crosses the segment break, from the last point of the first segment to the
    // only point of the second; the gap counts as distance.
    const double total =
        GeoDistance(11.0, 48.0, 11.0, 48.1, kGeoVincenty) + GeoDistance(11.0, 48.1, 11.1, 48.2, kGeoVincenty);
    const fit::Mesg& lap = mesgs[2];
    EXPECT_EQ(Value(lap, 8), 3600);
    // The mean over the whole hour, about 6.8 m/s. FIT keeps this speed in thousandths, and the
    // tolerance is just over half of one.
    EXPECT_NEAR(Value(lap, 13), total / 3600, 0.0006);
    EXPECT_NEAR(Value(lap, 9), total, 0.01);
    // 500 to 560 m climbs 60, then 560 to 520 m across the segment break descends 40.
    EXPECT_EQ(Value(lap, 21), 60);
    EXPECT_EQ(Value(lap, 22), 40); // the size of the descent, not its sign
    EXPECT_EQ(mesgs[3].GetField(253)->GetUINT32Value(),
              ToFitTime(ParseIsoTime("2024-05-01T10:00:00Z")).value());
    EXPECT_EQ(mesgs[7].GetField(253)->GetUINT32Value(),
              ToFitTime(ParseIsoTime("2024-05-01T11:00:00Z")).value());
    EXPECT_TRUE(mesgs[4].IsFieldValid(253));
    // The missing time is not interpolated from its neighbours, and the point still keeps its
    // elevation.
    EXPECT_FALSE(mesgs[5].IsFieldValid(253));
    // FIT stores this altitude in fifths of a metre, so the tolerance is one step.
    EXPECT_NEAR(Value(mesgs[5], 2), 560, 0.2);
}

TEST(FilterFITCourseTest, BlocksOrderEmptyItemsEqualTimesAndEpoch)
{
    ProjectData project;
    // An empty project: file_id alone.
    EXPECT_EQ(Sequence(Written(project)), "file_id");

    AddRoute(project, L"empty");
    Route* one = AddRoute(project, L"one");
    one->m_points.Add(Point(1, 2, kNoValue, "1989-12-31T00:00:00Z"));
    auto track = std::make_unique<Track>();
    auto segment = std::make_unique<TrkSeg>();
    segment->m_points.Add(Point(3, 4, kNoValue, "2024-05-01T10:00:00Z"));
    // Same second as the point before but about 111 m further north, so there is a distance with
    // no time to divide it by.
    segment->m_points.Add(Point(3.001, 4, kNoValue, "2024-05-01T10:00:00Z"));
    track->m_segments.Add(std::move(segment));
    project.m_tracks.Add(std::move(track));

    const auto mesgs = Written(project);
    // The empty route writes nothing; the other route comes before the track.
    ASSERT_EQ(Sequence(mesgs),
              "file_id course lap event0 record event4 course lap event0 record record event4");
    // The route's course fills messages 1 to 5 and the track's 6 to 11, which puts their laps at 2
    // and 7.
    EXPECT_EQ(mesgs[1].GetField(5)->GetSTRINGValue(), L"one");
    // The FIT epoch is time 0, still a time.
    EXPECT_EQ(mesgs[4].GetField(253)->GetUINT32Value(), 0u);
    // A single timed point is both first and last, so the timer is a valid 0, unlike in a route
    // without times, where the field is missing.
    EXPECT_EQ(Value(mesgs[2], 8), 0);
    // Equal first and last times: a timer of 0 and no speed.
    EXPECT_EQ(Value(mesgs[7], 8), 0);
    // A speed over zero seconds is undefined, so the field is left out for the track and for the
    // single point alike.
    EXPECT_FALSE(mesgs[7].IsFieldValid(13));
    EXPECT_FALSE(mesgs[2].IsFieldValid(13));
}

// Some exporters write 1901 times for "none": FIT cannot hold them, nor times past 2126,
// and such a time is written as none instead of wrapping round to 2038.
TEST(FilterFITCourseTest, TimesFitCannotHoldAreWrittenAsNone)
{
    ProjectData project;
    Route* route = AddRoute(project, L"old");
    // The epoch is 631065600 in Unix seconds, so the first row lies 2778549248 s before it. Cut to
    // 32 bits that becomes 1516418048, which reads back as 2^31, the date in 2038. The rows sit on
    // both sides of each limit; the upper one is 0xFFFFFFFE because 0xFFFFFFFF marks an invalid
    // field.
    const int64_t epoch = FromFitTime(0);
    const struct {
        int64_t time;
        bool written;
    } rows[] = {
        {ParseIsoTime("1901-12-13T20:45:52Z"), false}, // -2^31 s: 2038-01-19T03:14:08Z once wrapped
        {epoch - 1, false},
        {epoch, true},
        {FromFitTime(0xFFFFFFFE), true},
        {FromFitTime(0xFFFFFFFE) + 1, false},
    };
    // The time is set on the added point directly, as a number. The count is read before the point
    // goes in, so the longitudes run 8, 8.001, 8.002 and so on.
    for (const auto& row : rows)
        route->m_points.Add(Point(47, 8 + 0.001 * route->m_points.GetCount(), kNoValue, nullptr))->m_time =
            row.time;
    const auto mesgs = Written(project);
    ASSERT_EQ(Sequence(mesgs), "file_id course lap event0 record record record record record event4");
    // The events take the first and last points' own times and do not fall back on a neighbour
    // that has a valid one.
    EXPECT_FALSE(mesgs[3].IsFieldValid(253)); // the first time, 1901
    EXPECT_FALSE(mesgs[9].IsFieldValid(253)); // the last, past the range
    for (unsigned i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        // Records start at message 4, so row i is message 4 + i.
        const fit::Mesg& record = mesgs[4 + i];
        ASSERT_EQ(record.IsFieldValid(253), rows[i].written);
        if (rows[i].written) {
            EXPECT_EQ(FromFitTime(record.GetField(253)->GetUINT32Value()), rows[i].time);
        }
    }
    // The conversion itself returns nothing for a time before the epoch.
    EXPECT_FALSE(ToFitTime(ParseIsoTime("1901-01-01T00:00:00Z")));

    // Read back, the points have no times.
    std::string bytes;
    ASSERT_TRUE(FilterFITCourse::Write(project, ParseIsoTime("2024-05-01T12:00:00Z"), bytes));
    ProjectData back;
    ASSERT_EQ(FilterFIT().Read(bytes, back), 0);
    // Points whose time could not be written are kept, only without it.
    ASSERT_EQ(back.m_tracks.GetAt(0)->CountPoints(), 5u);
    EXPECT_FALSE(back.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(0)->HasTime());
}

TEST(FilterFITCourseTest, ExportReadsBackAndFailureKeepsTheOldFile)
{
    lvtest::TempDir dir;
    ProjectData project;
    Route* route = AddRoute(project, L"Rund");
    route->m_points.Add(Point(47.5, 8.25, 400, "2024-05-01T10:00:00Z"));
    route->m_points.Add(Point(47.6, 8.35, 420, "2024-05-01T10:30:00Z"));

    FilterFITCourse filter;
    EXPECT_FALSE(filter.CanImport());
    EXPECT_EQ(filter.GetFileTypes(), L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|");
    const auto path = dir / "c.fit";
    ASSERT_TRUE(filter.Export(formatstest::Wide(path), project));
    ProjectData back;
    FilterFIT reader;
    ASSERT_TRUE(reader.Import(formatstest::Wide(path), back));
    // The route comes back as a track, since the reader makes one track of a course.
    ASSERT_EQ(back.m_tracks.GetCount(), 1u);
    EXPECT_EQ(back.m_tracks.GetAt(0)->m_name, L"Rund");
    const TrkSeg& points = *back.m_tracks.GetAt(0)->m_segments.GetAt(0);
    ASSERT_EQ(points.m_points.GetCount(), 2u);
    // One FIT position unit is 180 / 2^31, about 8.4e-8 degrees, so the tolerance is little more
    // than one unit.
    EXPECT_NEAR(points.m_points.GetAt(1)->m_lat, 47.6, 1e-7);
    EXPECT_EQ(points.m_points.GetAt(1)->m_time, ParseIsoTime("2024-05-01T10:30:00Z"));

    const std::string before = lvtest::ReadFileBytes(path);
    EXPECT_FALSE(filter.Export(L"", project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Export(formatstest::Wide(dir / "missing" / "c.fit"), project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_EQ(lvtest::ReadFileBytes(path), before);
    // The path still holds a readable FIT file, so the refusal is about the direction and not the
    // file's content.
    EXPECT_FALSE(filter.Import(formatstest::Wide(path), back));
    EXPECT_EQ(filter.GetLastError(), kFilterNotSupported);
}
