// The count form of the simplification against gpsbabel's simplify filter, whose default
// cross-track metric is the same cost (the nearer end outside the segment, the ends
// infinite), which removes the lowest and re-costs the two neighbours, and which joins a
// track's segments into one sequence. gpsbabel orders equal costs its own way, so each
// walk is compared only down to the first removal that meets a tie, which
// tests/peers/simplify_ties.py finds with the costs computed in Python.
//   gpsbabel -r|-t -i gpx -f WALK.gpx -x simplify,count=N -o unicsv,utc=0 -F -
#include <charconv>
#include <iostream>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "ReshapeCmdTestUtil.h"
#include "core/commands/CmdSimplify.h"
#include "support/TestSupport.h"

using namespace lvtest;

namespace {

// A degree value as written to the files: nine decimals, whatever the locale.
std::string Degrees(double value)
{
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 9);
    return std::string(text, result.ptr);
}

double Parsed(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Walk {
    std::vector<std::pair<double, double>> points; // lat, lon as the files hold them
    std::vector<size_t> segmentStarts;             // for a track: where each segment starts
};

// A walk whose heading turns by up to `turn` radians a step, with steps of 0.005 to 0.05
// degrees, so that no two points lie close enough for the end costs (an arc cosine) to
// lose the precision that tells them apart.
Walk MakeWalk(unsigned seed, size_t count, bool track, double turn)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Walk walk;
    double lat = 47, lon = 8, heading = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string latText = Degrees(lat), lonText = Degrees(lon);
        walk.points.emplace_back(Parsed(latText), Parsed(lonText));
        heading += (unit(random) * 2 - 1) * turn;
        const double step = 0.005 + unit(random) * 0.045;
        lat = std::clamp(lat + step * std::cos(heading), -60.0, 60.0);
        lon += step * std::sin(heading) / std::cos(lat * M_PI / 180);
    }
    walk.segmentStarts = {0};
    if (track && count >= 3) {
        walk.segmentStarts.push_back(count / 3);
        walk.segmentStarts.push_back(count - count / 4);
    }
    return walk;
}

std::string Gpx(const Walk& walk, bool track)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        << (track ? "<trk><name>T</name>\n" : "<rte><name>R</name>\n");
    const char* point = track ? "trkpt" : "rtept";
    for (size_t i = 0; i < walk.points.size(); ++i) {
        if (track &&
            std::find(walk.segmentStarts.begin(), walk.segmentStarts.end(), i) != walk.segmentStarts.end())
            out << (i > 0 ? "</trkseg>\n" : "") << "<trkseg>\n";
        out << '<' << point << " lat=\"" << Degrees(walk.points[i].first) << "\" lon=\""
            << Degrees(walk.points[i].second) << "\"><name>" << i << "</name></" << point << ">\n";
    }
    out << (track ? "</trkseg>\n</trk>\n" : "</rte>\n") << "</gpx>\n";
    return out.str();
}

// The names of the points gpsbabel keeps, in order.
std::vector<std::wstring> GpsbabelKeeps(const std::string& gpx, bool track, unsigned count)
{
    std::string output;
    const std::string command = std::string("gpsbabel ") + (track ? "-t" : "-r") + " -i gpx -f '" + gpx +
                                "' -x simplify,count=" + std::to_string(count) + " -o unicsv,utc=0 -F -";
    EXPECT_EQ(RunCommand(command, &output), 0) << command;
    std::vector<std::wstring> names;
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line); // No,Latitude,Longitude,Name
    while (std::getline(lines, line)) {
        const size_t comma = line.rfind(',');
        std::string name = line.substr(comma + 1);
        std::erase_if(name, [](char ch) { return ch == '"' || ch == '\r'; });
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

std::vector<std::wstring> WeKeep(const Walk& walk, bool track, unsigned count)
{
    ProjectData project;
    MetaItem item;
    std::vector<std::pair<double, double>> all = walk.points;
    if (track) {
        std::vector<std::vector<std::pair<double, double>>> segments;
        for (size_t s = 0; s < walk.segmentStarts.size(); ++s) {
            const size_t end = s + 1 < walk.segmentStarts.size() ? walk.segmentStarts[s + 1] : all.size();
            segments.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(walk.segmentStarts[s]),
                                  all.begin() + static_cast<std::ptrdiff_t>(end));
        }
        item = ItemOf(AddTrack(project, L"T", segments));
    } else {
        item = ItemOf(AddRoute(project, L"R", all));
    }
    // Name every point by its place in the whole walk.
    unsigned index = 0;
    for (unsigned s = 0; track && s < item.GetTrack()->m_segments.GetCount(); ++s) {
        SmartArray<Waypoint>& points = item.GetTrack()->m_segments.GetAt(s)->m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i)
            points.GetAt(i)->SetName(std::to_wstring(index++));
    }
    CmdSimplify cmd(L"Simplify", nullptr, item, count);
    if (cmd.GetKind() != Cmd::kNothingToDo) {
        EXPECT_TRUE(cmd.Do());
    }
    if (!track)
        return Names(item.GetRoute()->m_points);
    std::vector<std::wstring> names;
    for (unsigned s = 0; s < item.GetTrack()->m_segments.GetCount(); ++s) {
        for (const std::wstring& name : Names(item.GetTrack()->m_segments.GetAt(s)->m_points))
            names.push_back(name);
    }
    return names;
}

TEST(SimplifyGpsbabelTest, CountFormKeepsThePointsGpsbabelKeeps)
{
    if (std::getenv("LV_TEST_LOCALE"))
        GTEST_SKIP() << "the peer check runs once, in the run under the plain locale";
    LV_REQUIRE_TOOL("gpsbabel");
    LV_REQUIRE_TOOL("python3");
    TempDir dir;
    struct Case {
        size_t points;
        bool track;
        double turn;
    } cases[] = {
        {3, false, 2.0},  {3, true, 2.0},    {10, false, 2.0},   {25, true, 1.0},    {200, false, 1.0},
        {300, true, 3.0}, {2000, true, 0.7}, {5000, false, 1.5}, {20000, true, 0.5},
    };
    // Python starts slowly: one run finds the ties of all walks.
    std::vector<Walk> walks;
    std::string command = "python3 '" + (lvtest::SourceDir() / "tests/peers/simplify_ties.py").string() + "'";
    for (const Case& c : cases) {
        walks.push_back(MakeWalk(static_cast<unsigned>(walks.size() + 1), c.points, c.track, c.turn));
        std::string list;
        for (const auto& [lat, lon] : walks.back().points)
            list += Degrees(lat) + ' ' + Degrees(lon) + '\n';
        const std::string name = "walk" + std::to_string(walks.size());
        WriteFileBytes(dir / (name + ".txt"), list);
        WriteFileBytes(dir / (name + ".gpx"), Gpx(walks.back(), c.track));
        command += " '" + (dir / (name + ".txt")).string() + "'";
    }
    std::string output;
    ASSERT_EQ(RunCommand(command, &output), 0) << command;
    std::istringstream ties(output);
    for (size_t w = 0; w < walks.size(); ++w) {
        const Case& c = cases[w];
        SCOPED_TRACE(testing::Message() << c.points << (c.track ? " track points" : " route points"));
        unsigned tie = 0;
        ASSERT_TRUE(ties >> tie);
        ASSERT_GE(tie, 2u);
        const unsigned n = static_cast<unsigned>(c.points);
        // From one removal down to the tie, in a few steps.
        std::vector<unsigned> counts;
        for (unsigned k = 0; k <= 3; ++k) {
            const unsigned count = n - 1 - (n - 1 - std::min(tie, n - 1)) * k / 3;
            if (count >= 2 && (counts.empty() || counts.back() != count))
                counts.push_back(count);
        }
        std::cout << c.points << (c.track ? " track" : " route") << " points: compared down to " << tie
                  << " points\n";
        const std::string gpxPath = (dir / ("walk" + std::to_string(w + 1) + ".gpx")).string();
        for (unsigned count : counts) {
            SCOPED_TRACE(count);
            const std::vector<std::wstring> ours = WeKeep(walks[w], c.track, count);
            EXPECT_EQ(ours.size(), count);
            EXPECT_EQ(ours, GpsbabelKeeps(gpxPath, c.track, count));
        }
    }
}

} // namespace
