// FilterTCX: activities, laps, multisport sessions, courses and damaged files.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterTCX.h"
#include "formats/FormatsTestUtil.h"
#include "formats/IsoTime.h"
#include "model/items/ProjectData.h"
#include "support/TestSupport.h"

namespace {

using formatstest::Wide;

// Reads TCX text into a ProjectData and checks the tracks, segments, waypoints and error codes
// that come out. ParseText hands a string straight to the static FilterTCX::Parse, while Document
// wraps a body in a root element with the filter's namespace. Other checks go through Probe and
// Import on a file, which is where the open and parse errors are told apart. The fixture
// activities.tcx serves twice, for exact values and as the seed that the last test damages.
bool ParseText(ProjectData& project, const std::string& text)
{
    return FilterTCX::Parse(project, text.data(), text.data() + text.size());
}

std::string Document(const std::string& body)
{
    // The namespace counts: the same root element without it, or with another one, is refused in
    // the cases below.
    return "<TrainingCenterDatabase xmlns=\"" + std::string(FilterTCX::kNamespace) + "\">" + body +
           "</TrainingCenterDatabase>";
}

} // namespace

TEST(FilterTCXTest, ReadsActivitiesLapsAndCourses)
{
    FilterTCX filter;
    const std::wstring path = Wide(lvtest::DataPath("tcx/activities.tcx"));
    EXPECT_TRUE(filter.Probe(path));
    ProjectData project;
    ASSERT_TRUE(filter.Import(path, project));
    EXPECT_EQ(project.m_name, L"Gerät");

    std::vector<std::wstring> names;
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t)
        names.push_back(project.m_tracks.GetAt(t)->m_name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"2010-06-26T10:06:11Z Biking", L"no sport & more",
                                                L"A Running", L"B Other", L"C Biking", L"Rund um den See"}));

    const Track& ride = *project.m_tracks.GetAt(0);
    // One segment a lap: the lap without points keeps an empty one, so index 2 below is still the
    // third lap.
    ASSERT_EQ(ride.m_segments.GetCount(), 3u);
    const auto& first = ride.m_segments.GetAt(0)->m_points;
    ASSERT_EQ(first.GetCount(), 2u); // both Track elements, the one without Position skipped
    EXPECT_EQ(first.GetAt(0)->m_time, ParseIsoTime("2010-06-26T10:06:11Z"));
    EXPECT_DOUBLE_EQ(first.GetAt(0)->m_ele, 512.5);
    EXPECT_EQ(first.GetAt(0)->m_heartRate, Waypoint::kNoHeartRate);
    EXPECT_EQ(first.GetAt(0)->m_cadence, Waypoint::kNoCadence);
    // The first point ends up with power alone and the second with heart rate and cadence alone,
    // so a value carried over from one point to the next would show.
    EXPECT_EQ(first.GetAt(0)->m_power, 250);
    EXPECT_EQ(first.GetAt(1)->m_heartRate, 140);
    EXPECT_EQ(first.GetAt(1)->m_cadence, 90);
    EXPECT_EQ(first.GetAt(1)->m_power, Waypoint::kNoPower);
    EXPECT_EQ(ride.m_segments.GetAt(1)->m_points.GetCount(), 0u);
    EXPECT_FALSE(ride.m_segments.GetAt(2)->m_points.GetAt(0)->HasElevation());

    const auto& waypoints = project.m_waypoints.m_points;
    ASSERT_EQ(waypoints.GetCount(), 3u);
    EXPECT_EQ(waypoints.GetAt(0)->Name(), L"Lap 001");
    // 3723.5 s is 3600 + 2 * 60 + 3.5, hence 01:02:03.500.
    EXPECT_EQ(waypoints.GetAt(0)->Comment(),
              L"2010-06-26T10:06:11Z\nTotalTime: 3723.500s = 01:02:03.500\nDistance: 25000m");
    EXPECT_DOUBLE_EQ(waypoints.GetAt(0)->m_lat, 47.5);
    EXPECT_EQ(waypoints.GetAt(0)->m_time, ParseIsoTime("2010-06-26T10:06:11Z"));
    EXPECT_EQ(waypoints.GetAt(1)->Name(), L"Lap 003"); // the empty lap used up number 2
    EXPECT_EQ(waypoints.GetAt(1)->Comment(), L"2010-06-26T10:06:11Z");
    EXPECT_EQ(waypoints.GetAt(2)->Name(), L"Turn");
    EXPECT_EQ(waypoints.GetAt(2)->Comment(), L"Left\nTurn here");
    EXPECT_FALSE(waypoints.GetAt(2)->HasElevation());
    EXPECT_EQ(waypoints.GetAt(2)->m_time, ParseIsoTime("2010-06-26T12:00:00Z"));

    // Without an author the project takes the file's title.
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "ride.tcx", Document(""));
    // The project still holds the tracks of the first import, so IsEmpty below also shows that
    // Import replaces the old items.
    ASSERT_TRUE(filter.Import(Wide(dir / "ride.tcx"), project));
    EXPECT_EQ(project.m_name, L"ride");
    EXPECT_TRUE(project.IsEmpty());
}

TEST(FilterTCXTest, RefusesWhatItCannotRead)
{
    const std::string position = "<Position><LatitudeDegrees>1</LatitudeDegrees><LongitudeDegrees>%s"
                                 "</LongitudeDegrees></Position>";
    // Puts lon in place of the %s by plain text replacement and adds more after the Position, so a
    // case can spoil one element and leave the rest good.
    auto point = [&](const std::string& lon, const std::string& more) {
        std::string p = position;
        p.replace(p.find("%s"), 2, lon);
        return "<Courses><Course><Track><Trackpoint>" + p + more + "</Trackpoint></Track></Course></Courses>";
    };
    // The good case guards the others: if point built unreadable text, they would be refused for
    // the wrong reason.
    const struct {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"good", Document(point("2", "")), true},
        {"not a number", Document(point("east", "")), false},
        {"off the globe", Document(point("181", "")), false},
        {"altitude text", Document(point("2", "<AltitudeMeters>high</AltitudeMeters>")), false},
        {"course point without position", Document("<Courses><Course><CoursePoint/></Course></Courses>"),
         false},
        {"version 1", "<TrainingCenterDatabase xmlns=\"http://x/v1\"/>", false},
        {"no namespace", "<TrainingCenterDatabase/>", false},
        {"other root", "<gpx/>", false},
        {"malformed", Document("<Courses>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData project;
        project.m_name = L"before";
        EXPECT_EQ(ParseText(project, c.text), c.ok);
        if (!c.ok) {
            // IsEmpty does not count the name: it was true above for the project called "ride".
            EXPECT_TRUE(project.IsEmpty());
        }
    }

    FilterTCX filter;
    ProjectData project;
    EXPECT_FALSE(filter.Export(L"x.tcx", project));
    EXPECT_EQ(filter.GetLastError(), kFilterNotSupported);
    EXPECT_FALSE(filter.Import(L"", project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "bad.tcx", Document(point("x", "")));
    // Probe accepts this file although its longitude is no number, so a true Probe does not
    // promise that Import succeeds.
    EXPECT_TRUE(filter.Probe(Wide(dir / "bad.tcx")));
    EXPECT_FALSE(filter.Import(Wide(dir / "bad.tcx"), project));
    EXPECT_EQ(filter.GetLastError(), kFilterParseError);
    EXPECT_FALSE(filter.Probe(Wide(dir / "missing.tcx")));
}

// Mutations of the fixture: never a crash, and a failed read leaves the project empty.
TEST(FilterTCXTest, MutatedFilesReplay)
{
    const std::string seed = lvtest::ReadFileBytes(lvtest::DataPath("tcx/activities.tcx"));
    // The fixed seed repeats the same damage on each run of a build, so a failing round can be
    // replayed.
    std::mt19937 random(103);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = seed;
        for (int k = 0; k < 1 + round % 6; ++k) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.erase(at, 1 + random() % 40);
                break;
            default:
                // Inserts a piece of the text itself, up to 40 bytes, which tends to give doubled
                // or wrongly nested tags that random bytes would rarely form.
                bytes.insert(at, bytes.substr(random() % bytes.size(), 1 + random() % 40));
                break;
            }
        }
        // A vector has no terminating zero after its last byte, unlike the string, so a parser
        // that reads past the end finds none to stop at.
        const std::vector<char> copy(bytes.begin(), bytes.end());
        ProjectData project;
        // Damage may leave the text readable, so success is allowed and only a failed read has a
        // condition to meet.
        if (!FilterTCX::Parse(project, copy.data(), copy.data() + copy.size())) {
            ASSERT_TRUE(project.IsEmpty());
        }
    }
}
