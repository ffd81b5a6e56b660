// Elevation smoothing as a command: the kernel over Vincenty distances along the whole item
// (a track's gaps included), points without an elevation, short items, and an undo that
// gives back every elevation bit for bit.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "PointCmdsTestUtil.h"
#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/commands/CmdSmoothElevation.h"
#include "model/geo/GeoLine.h"

using namespace lvtest;
using namespace pointtest;

namespace {

// The weights are symmetric and add up to 0.999999, not 1, so a smoothed elevation comes out one
// millionth low. The tests below count on that sum, so normalising the weights here would break
// them.
constexpr double kWeights[7] = {0.071303, 0.131514, 0.189879, 0.214607, 0.189879, 0.131514, 0.071303};

struct Sample {
    double lat, lon, ele;
};

// The kernel written out plainly: for each sample distance, the nearest points with an
// elevation at or below and at or above it, found by a full search.
std::vector<double> Reference(const std::vector<Sample>& points, double width)
{
    // Distances accumulate over every point, with or without an elevation, so a missing elevation
    // does not move the points after it.
    std::vector<double> d(points.size(), 0);
    for (size_t i = 1; i < points.size(); ++i)
        d[i] = d[i - 1] +
               GeoDistance(points[i - 1].lon, points[i - 1].lat, points[i].lon, points[i].lat, kGeoVincenty);
    auto sampleAt = [&](double x) {
        int below = -1, above = -1;
        for (size_t j = 0; j < points.size(); ++j) {
            if (!HasValue(points[j].ele))
                continue;
            // There is no break: the last match wins for below, while the extra check on above
            // keeps its first match. When several points share the distance x, below ends on the
            // last of them and above on the first.
            if (d[j] <= x)
                below = static_cast<int>(j);
            if (d[j] >= x && above < 0)
                above = static_cast<int>(j);
        }
        // Beyond either end the nearest known elevation is held, not extrapolated. At least one of
        // the two indices is valid, because sampleAt is only called for a point that has an
        // elevation itself.
        if (below < 0)
            return points[above].ele;
        if (above < 0)
            return points[below].ele;
        if (below == above)
            return points[below].ele;
        // Different points at the same distance, such as a repeated position, give their mean; the
        // interpolation below would divide by zero for them.
        if (d[below] == d[above])
            return (points[below].ele + points[above].ele) / 2;
        return points[below].ele +
               (x - d[below]) / (d[above] - d[below]) * (points[above].ele - points[below].ele);
    };
    std::vector<double> out;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!HasValue(points[i].ele)) {
            // The placeholder keeps the output index equal to the point index, which ExpectNear
            // relies on.
            out.push_back(kNoValue);
            continue;
        }
        double sum = 0;
        // The seven samples lie a third of the width apart and reach one full width to each side:
        // a width of 60 gives offsets of -60, -40, -20, 0, 20, 40 and 60 m.
        for (int k = 0; k < 7; ++k)
            sum += kWeights[k] * sampleAt(d[i] - width + k * (2 * width / 6));
        out.push_back(sum);
    }
    return out;
}

void Fill(SmartArray<Waypoint>& list, const std::vector<Sample>& points)
{
    for (const Sample& s : points) {
        auto p = MakePoint(s.lat, s.lon);
        p->m_ele = s.ele;
        list.Add(std::move(p));
    }
}

// A failed size check leaves only this helper, not the calling test, but it keeps the loop from
// reading past the shorter vector. A missing elevation must be exactly kNoValue; the tolerance
// applies to real ones only.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        if (!HasValue(expected[i]))
            EXPECT_EQ(actual[i], kNoValue);
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance);
    }
}

TEST(SmoothElevationCmdTest, KeepsAConstantProfileUpToTheWeightSum)
{
    ProjectData project;
    Route* route = AddRoute(project, L"R");
    std::vector<Sample> points;
    // The points are about 22 m apart, so a width of 100 takes in several neighbours on each side.
    for (int i = 0; i < 30; ++i)
        points.push_back({47 + i * 2e-4, 8, 812.5});
    Fill(route->m_points, points);
    CmdSmoothElevation cmd(L"Smooth", nullptr, ItemOf(route), 100);
    ASSERT_TRUE(cmd.Do());
    // The expected value is 812.4991875. The tolerance is far smaller than that drop of about
    // 0.0008, so a kernel with normalised weights would fail.
    for (double e : FieldOf(route->m_points, &Waypoint::m_ele))
        EXPECT_NEAR(e, 812.5 * 0.999999, 1e-9);
}

TEST(SmoothElevationCmdTest, SkipsPointsWithoutElevationAndExtendsTheEnds)
{
    // Points 0, 50, 100, 150 m apart along a meridian; the second has no elevation and
    // stays so, the others interpolate across it.
    std::vector<Sample> points;
    // With about 111200 m to a degree of latitude the elevations are 100, 140, 180 and 220. Once
    // the 140 is dropped, a sample 40 m along reads about 100 + 40 / 100 * 80 = 132.
    for (int i = 0; i < 4; ++i)
        points.push_back({47 + i * 50 / 111200.0, 8, 100.0 + 40 * i});
    points[1].ele = kNoValue;
    ProjectData project;
    Route* route = AddRoute(project, L"R");
    Fill(route->m_points, points);
    CmdSmoothElevation cmd(L"Smooth", nullptr, ItemOf(route), 60);
    ASSERT_TRUE(cmd.Do());
    const std::vector<double> smoothed = FieldOf(route->m_points, &Waypoint::m_ele);
    EXPECT_EQ(smoothed[1], kNoValue);
    ExpectNear(smoothed, Reference(points, 60), 1e-9);

    // An item shorter than the width: samples beyond the ends take the end elevations.
    // Two points 10 m apart at 100 and 200 m, width 100: four samples at or before the
    // first point, three beyond the second.
    ProjectData shortProject;
    Route* shortRoute = AddRoute(shortProject, L"S");
    Fill(shortRoute->m_points, {{47, 8, 100}, {47 + 10 / 111200.0, 8, 200}});
    CmdSmoothElevation shortCmd(L"Smooth", nullptr, ItemOf(shortRoute), 100);
    ASSERT_TRUE(shortCmd.Do());
    // This is 100 * 0.607303 + 200 * 0.392696 = 139.2695.
    const double first = 100 * (kWeights[0] + kWeights[1] + kWeights[2] + kWeights[3]) +
                         200 * (kWeights[4] + kWeights[5] + kWeights[6]);
    EXPECT_NEAR(shortRoute->m_points.GetAt(0)->m_ele, first, 1e-9);
}

TEST(SmoothElevationCmdTest, SmoothsATrackAsOneLineAndUndoesBitForBit)
{
    // The fixed seed makes a failure repeatable. The expected values are computed from the same
    // points, so they do not depend on the numbers drawn.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> step(2, 40), turn(-0.8, 0.8), ele(-30, 30), gap(0, 1);
    std::vector<std::vector<Sample>> segments(3);
    double lat = 46.9, lon = 7.4, heading = 0, height = 600;
    for (auto& segment : segments) {
        for (int i = 0; i < 80; ++i) {
            // About one point in eight without an elevation.
            segment.push_back({lat, lon, gap(random) < 0.125 ? kNoValue : height + ele(random) * 0.1});
            heading += turn(random);
            height += ele(random) * 0.2;
            const double s = step(random) / 111200.0;
            lat += s * std::cos(heading);
            // A degree of longitude shrinks with the cosine of the latitude; the division keeps
            // the steps at 2 to 40 m in every heading.
            lon += s * std::sin(heading) / std::cos(lat * geo::kDegToRad);
        }
        lat += 0.01; // a gap of about 1.1 km to the next segment
    }
    ProjectData project;
    Track* track = AddTrack(project, L"T");
    std::vector<Sample> all;
    for (const auto& segment : segments) {
        TrkSeg* s = track->m_segments.Add(std::make_unique<TrkSeg>());
        Fill(s->m_points, segment);
        // The flat list makes Reference treat the gaps as ordinary distance. A sample past the
        // last point of a segment is interpolated towards the next segment, where smoothing each
        // segment alone would hold the end elevation.
        all.insert(all.end(), segment.begin(), segment.end());
    }
    const std::vector<double> before = FieldOf(*track, &Waypoint::m_ele);

    AnnouncementRecorder view;
    CmdProcessor processor;
    ASSERT_TRUE(processor.Submit(std::make_unique<CmdSmoothElevation>(L"Smooth", &view, ItemOf(track), 75)));
    const std::vector<double> smoothed = FieldOf(*track, &Waypoint::m_ele);
    ExpectNear(smoothed, Reference(all, 75), 1e-6);
    // One announcement covers the whole track and lists its three segments by index.
    EXPECT_EQ(view.updates, (std::vector<Announcement>{{UpdateCode::Changed, ItemOf(track), {0, 1, 2}}}));

    ASSERT_TRUE(processor.Undo());
    const std::vector<double> undone = FieldOf(*track, &Waypoint::m_ele);
    ASSERT_EQ(undone.size(), before.size());
    // Comparing the bytes rules out an undo that recalculates the elevations and comes only close
    // to them.
    EXPECT_EQ(std::memcmp(undone.data(), before.data(), before.size() * sizeof(double)), 0);
    ASSERT_TRUE(processor.Redo());
    const std::vector<double> redone = FieldOf(*track, &Waypoint::m_ele);
    EXPECT_EQ(std::memcmp(redone.data(), smoothed.data(), smoothed.size() * sizeof(double)), 0);
    // One change is counted for each of Submit, Undo and Redo.
    EXPECT_EQ(view.modified, 3);
}

TEST(SmoothElevationCmdTest, NothingToDoForNoWidthAndFailureForItemsWithoutPoints)
{
    ProjectData project;
    Route* route = AddRoute(project, L"R");
    Fill(route->m_points, {{47, 8, 100}, {47.001, 8, 300}});
    // NaN is in the list because every ordered comparison with it is false: a check for width <= 0
    // alone would let it through.
    for (double width : {0.0, -5.0, std::nan("")}) {
        AnnouncementRecorder view;
        CmdProcessor processor;
        // The raw pointer is read only before Submit takes ownership. Submit then reports success,
        // yet leaves nothing to undo.
        auto* cmd = new CmdSmoothElevation(L"Smooth", &view, ItemOf(route), width);
        EXPECT_EQ(cmd->GetKind(), Cmd::kNothingToDo);
        EXPECT_TRUE(processor.Submit(std::unique_ptr<Cmd>(cmd)));
        EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_ele), (std::vector<double>{100, 300}));
        EXPECT_TRUE(view.updates.empty());
        EXPECT_FALSE(processor.CanUndo());
    }
    MetaItem whole;
    whole.SetProject(&project);
    CmdSmoothElevation onProject(L"Smooth", nullptr, whole, 100);
    // Here the item is at fault and not the width, so Do itself returns false and the state
    // becomes kFailed.
    EXPECT_FALSE(onProject.Do());
    EXPECT_EQ(onProject.GetState(), Cmd::kFailed);
    EXPECT_EQ(FieldOf(route->m_points, &Waypoint::m_ele), (std::vector<double>{100, 300}));
}

} // namespace
