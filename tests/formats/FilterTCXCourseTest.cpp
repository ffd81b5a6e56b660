// FilterTCXCourse: the courses it writes, read back by FilterTCX, and its errors.
#include <string>

#include <gtest/gtest.h>

#include "formats/FilterTCX.h"
#include "formats/FilterTCXCourse.h"
#include "formats/IsoTime.h"
#include "model/geo/GeoLine.h"
#include "model/text/Format.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"
#include "support/TestSupport.h"

namespace {

// Builds small projects in memory, writes them as TCX course XML through the static
// FilterTCXCourse::Write and checks the text, in the first test also by parsing it back with
// FilterTCX::Parse. Point makes the waypoints and leaves the time at its default unless one is
// given. Written turns a project into a string with one fixed indent, so expected snippets can
// hold exact leading spaces. The last test goes through a filter object instead and compares the
// exported file's bytes with what Written returns.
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

std::string Written(const ProjectData& project)
{
    std::string out;
    FilterTCXCourse::Write(project, out, XmlIndent(0, 2));
    return out;
}

} // namespace

TEST(FilterTCXCourseTest, WritesCoursesThatReadBack)
{
    ProjectData project;
    auto route = std::make_unique<Route>();
    route->m_name = L"Berg & Tal";
    project.m_routes.Add(std::move(route));
    auto track = std::make_unique<Track>();
    track->m_name = L"Marathon";
    auto first = std::make_unique<TrkSeg>();
    first->m_points.Add(Point(48.1, 11.5, 520.04, "2024-05-01T10:00:00Z"));
    // The point without time and elevation sits between two timed ones, so the lap has to look
    // past it for its times and still go through it for its distance.
    first->m_points.Add(Point(48.2, 11.6, kNoValue, nullptr));
    auto second = std::make_unique<TrkSeg>();
    second->m_points.Add(Point(48.3, 11.4, 530.26, "2024-05-01T11:30:00Z"));
    track->m_segments.Add(std::move(first));
    track->m_segments.Add(std::move(second));
    project.m_tracks.Add(std::move(track));

    const std::string text = Written(project);
    // The route has no points: a course with its name alone, the ampersand escaped.
    EXPECT_NE(text.find("    <Course>\n      <Name>Berg &#38; Tal</Name>\n    </Course>\n"),
              std::string::npos)
        << text;
    // Times from the first to the last point that has one; the distance joins the segments.
    const double distance =
        GeoDistance(11.5, 48.1, 11.6, 48.2, kGeoVincenty) + GeoDistance(11.6, 48.2, 11.4, 48.3, kGeoVincenty);
    // 10:00:00 to 11:30:00 is 90 minutes, 5400 seconds.
    EXPECT_NE(text.find("<TotalTimeSeconds>5400</TotalTimeSeconds>"), std::string::npos) << text;
    EXPECT_NE(text.find(StrFormatA("<DistanceMeters>%.1lf</DistanceMeters>", distance)), std::string::npos)
        << text;
    EXPECT_NE(text.find("<Intensity>Active</Intensity>"), std::string::npos);
    EXPECT_NE(text.find("<LatitudeDegrees>48.100000</LatitudeDegrees>"), std::string::npos);
    EXPECT_NE(text.find("<AltitudeMeters>520.0</AltitudeMeters>"), std::string::npos);
    // A point without a time gets the time text of 0, one without elevation no altitude.
    EXPECT_NE(text.find("<Time>1970-01-01T00:00:00Z</Time>\n          <Position>"), std::string::npos)
        << text;
    // The next altitude after the timeless point's time must lie beyond the end of that
    // Trackpoint, which makes it the third point's.
    const size_t timeless = text.find("1970-01-01");
    EXPECT_GT(text.find("AltitudeMeters", timeless), text.find("</Trackpoint>", timeless));

    ProjectData back;
    ASSERT_TRUE(FilterTCX::Parse(back, text.data(), text.data() + text.size())) << text;
    // The route comes back as a track too, and first, even though its course has no points.
    ASSERT_EQ(back.m_tracks.GetCount(), 2u);
    EXPECT_EQ(back.m_tracks.GetAt(0)->m_name, L"Berg & Tal");
    const Track& course = *back.m_tracks.GetAt(1);
    EXPECT_EQ(course.m_name, L"Marathon");
    const auto& points = course.m_segments.GetAt(0)->m_points;
    // The two segments are joined into one on the way: 2 + 1 points.
    ASSERT_EQ(points.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(points.GetAt(2)->m_lat, 48.3);
    // 530.26 was written with one decimal, so 530.3 is what can be read back.
    EXPECT_DOUBLE_EQ(points.GetAt(2)->m_ele, 530.3);
    EXPECT_EQ(points.GetAt(2)->m_time, ParseIsoTime("2024-05-01T11:30:00Z"));
}

TEST(FilterTCXCourseTest, PointsWithoutTimesWriteNoLap)
{
    ProjectData project;
    auto route = std::make_unique<Route>();
    route->m_points.Add(Point(-33.875, 151.2125));
    route->m_points.Add(Point(-33.9, 151.25));
    project.m_routes.Add(std::move(route));
    const std::string text = Written(project);
    // No point has a time here, so no lap is written, but the points still are.
    EXPECT_EQ(text.find("<Lap>"), std::string::npos);
    EXPECT_NE(text.find("<LongitudeDegrees>151.212500</LongitudeDegrees>"), std::string::npos);
}

TEST(FilterTCXCourseTest, ExportErrors)
{
    lvtest::TempDir dir;
    ProjectData project;
    FilterTCXCourse filter;
    EXPECT_FALSE(filter.Probe(L"x.tcx"));
    EXPECT_FALSE(filter.CanImport());
    EXPECT_FALSE(filter.Import(L"x.tcx", project));
    EXPECT_EQ(filter.GetLastError(), kFilterNotSupported);

    EXPECT_FALSE(filter.Export(L"", project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Export(Utf8ToWide((dir / "no/such/folder.tcx").string()), project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);

    // The umlaut takes the path through the UTF-8 to wide conversion and back to a file name. The
    // project is empty, which is no error.
    const auto path = dir / "Kurs ä.tcx";
    ASSERT_TRUE(filter.Export(Utf8ToWide(path.string()), project));
    EXPECT_EQ(lvtest::ReadFileBytes(path), Written(project));
    EXPECT_EQ(filter.Clone()->GetFileTypes(), L"Training Center Course(*.tcx)|*.tcx|");
}
