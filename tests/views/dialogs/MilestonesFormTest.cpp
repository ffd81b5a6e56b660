// Milestones from the dialog's values: the names a label pattern gives, the checks of the
// fields, and where the points lie on a route and across the gap between track segments.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "views/dialogs/MilestonesForm.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The point `metres` north of (lon, lat) on the ellipsoid.
Waypoint North(double lon, double lat, double metres)
{
    GeoLine line;
    // GeoLine takes longitude before latitude, in degrees, but leaves the end point in radians,
    // hence the factors below. The azimuth 0 is due north.
    line.SolveDirect(lon, lat, metres, 0, 0);
    Waypoint p;
    p.m_lat = line.m_lat2 * 180 / kPi;
    p.m_lon = line.m_lon2 * 180 / kPi;
    return p;
}

// Length in metres of the geodesic between the two points, which makes it an independent measure
// of where the milestones lie.
double Distance(const Waypoint& a, const Waypoint& b)
{
    GeoLine line;
    line.SolveInverse(a.m_lon, a.m_lat, b.m_lon, b.m_lat, 0);
    return line.m_distance;
}

std::vector<std::wstring> Names(const Wpts& points)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < points.m_points.GetCount(); ++i)
        names.push_back(points.m_points.GetAt(i)->Name());
    return names;
}

class Milestones : public ::testing::Test {
protected:
    // A route of one straight leg of `metres` northward, its first point with elevation.
    MetaItem StraightRoute(double metres)
    {
        auto route = std::make_unique<Route>();
        Waypoint first;
        first.m_lat = 47;
        first.m_lon = 11;
        first.m_ele = 512;
        first.SetName(L"Start");
        first.SetComment(L"car park");
        route->m_points.Add(std::make_unique<Waypoint>(first));
        route->m_points.Add(std::make_unique<Waypoint>(North(11, 47, metres)));
        MetaItem item;
        // The project takes ownership of the route, and the item refers to the entry that Add
        // returns. Each call adds one more route, so items made earlier in the test stay valid.
        item.SetRoute(project.m_routes.Add(std::move(route)));
        return item;
    }
    // Runs the form on `item` with the current form.values and returns the names. The points and
    // the success flag stay in `out` and `ok` for further checks; `out` is emptied first, so
    // nothing is left over from an earlier call.
    std::vector<std::wstring> Generate(const MetaItem& item)
    {
        out = Wpts();
        ok = form.Generate(item, 0, out, host);
        return Names(out);
    }

    ProjectData project;
    MilestonesForm form;
    // Records the boxes, their captions and the fields given the focus. The records add up until
    // the test replaces the host.
    formtest::ScriptedHost host;
    Wpts out;
    bool ok = false;
};

TEST_F(Milestones, KilometresAlongARouteStartWithACopyOfItsFirstPoint)
{
    const MetaItem route = StraightRoute(3500);
    // Along 3500 m there is room for the start and three whole kilometres. The start keeps the
    // elevation and comment of the route's first point, but its name "Start" gives way to the
    // label.
    EXPECT_EQ(Generate(route), (std::vector<std::wstring>{L"KM 0", L"KM 1", L"KM 2", L"KM 3"}));
    ASSERT_TRUE(ok);
    const Waypoint& first = *out.m_points.GetAt(0);
    EXPECT_EQ(first.m_ele, 512);
    EXPECT_EQ(first.Comment(), L"car park");
    EXPECT_EQ(first.Symbol(), -1);
    const Waypoint* start = route.GetRoute()->m_points.GetAt(0);
    // The route is a single leg, so the direct distance from its start equals the distance along
    // it. The tolerance is a millimetre.
    for (unsigned k = 1; k < 4; ++k)
        EXPECT_NEAR(Distance(*start, *out.m_points.GetAt(k)), k * 1000.0, 0.001) << k;
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Milestones, LabelPatterns)
{
    struct Case {
        const wchar_t* label;
        const wchar_t* distance;
        const wchar_t* offset;
        double metres;
        std::vector<std::wstring> names;
    };
    // The capital forms pad with zeros to the width of the longest value: 11 gives "00" to "11",
    // and an offset of 95 over 9.5 km ends at 104, so the first is "095". The digit after %f is
    // the number of decimals, "%%" gives one percent sign, and unknown codes such as %s stay as
    // they are. With offset -0.5 and steps of 0.25 the values are -0.5, -0.25 and 0: %i cuts off
    // the fraction but keeps the sign, giving "-0", and %f1 turns -0.25 into "-0.2".
    const Case cases[] = {
        {L"%C",
         L"1",
         L"0",
         11500,
         {L"00", L"01", L"02", L"03", L"04", L"05", L"06", L"07", L"08", L"09", L"10", L"11"}},
        {L"%I km",
         L"1",
         L"95",
         9500,
         {L"095 km", L"096 km", L"097 km", L"098 km", L"099 km", L"100 km", L"101 km", L"102 km", L"103 km",
          L"104 km"}},
        {L"%f2%%", L"1.5", L"0", 1600, {L"0.00%", L"1.50%"}},
        {L"%s-%x %c", L"1", L"0", 1500, {L"%s-%x 0", L"%s-%x 1"}},
        {L"%i|%f0|%f1|%f3",
         L"0.25",
         L"-0.5",
         600,
         {L"-0|-0|-0.5|-0.500", L"-0|-0|-0.2|-0.250", L"0|0|0.0|0.000"}},
        // The largest value is negative: its digits count, not NaN.
        {L"%I", L"1", L"-120", 2500, {L"-120", L"-119", L"-118"}},
        {L"a%%c%", L"1", L"0", 500, {L"a%c%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.label, c.label + wcslen(c.label)));
        form.values.label = c.label;
        form.values.distance = c.distance;
        form.values.offset = c.offset;
        // Unit 3 is the kilometre: a distance of 1.5 along 1600 m leaves room for 0 and 1.5 only.
        form.values.unit = 3;
        EXPECT_EQ(Generate(StraightRoute(c.metres)), c.names);
    }
}

TEST_F(Milestones, RefusedValuesNameTheirField)
{
    struct Case {
        MilestonesForm::Values values;
        const wchar_t* box;
        int field;
    };
    // Starts from the default values, which are valid, so a refusal can come only from what the
    // case changes.
    auto with = [](auto change) {
        MilestonesForm::Values v;
        change(v);
        return v;
    };
    const Case cases[] = {
        {with([](auto& v) { v.distance = L"0"; }), L"Invalid value in 'Milestone distance:'.", 1005},
        {with([](auto& v) { v.distance = L"-1"; }), L"Invalid value in 'Milestone distance:'.", 1005},
        {with([](auto& v) { v.distance = L"nan"; }), L"Invalid value in 'Milestone distance:'.", 1005},
        {with([](auto& v) { v.distance = L"1e-300"; }), L"Invalid value in 'Milestone distance:'.", 1005},
        // A million and one milestones along 100 km.
        {with([](auto& v) {
             v.distance = L"0.0999";
             v.unit = 1;
         }),
         L"Invalid value in 'Milestone distance:'.", 1005},
        {with([](auto& v) { v.offset = L"x"; }), L"Invalid value in 'Offset:'.", 1008},
        {with([](auto& v) { v.length = L""; }), L"Invalid value in 'Length:'.", 1009},
        {with([](auto& v) { v.label = L""; }), L"Invalid value in 'Label:'.", 1006},
    };
    const MetaItem route = StraightRoute(100000);
    for (const Case& c : cases) {
        // A new host for each case, so that the single box and the single focused field below
        // belong to this case alone.
        host = formtest::ScriptedHost();
        form.values = c.values;
        EXPECT_TRUE(Generate(route).empty());
        EXPECT_FALSE(ok);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], c.box);
        EXPECT_EQ(host.captions[0], L"Error");
        EXPECT_EQ(host.focused, std::vector<int>{c.field});
    }
    // "%lf" reads the number at the start of the text.
    form.values = MilestonesForm::Values();
    form.values.distance = L"2 km";
    // Read as 2 km, the distance gives 100 / 2 = 50 steps along the route, and the start makes 51.
    EXPECT_EQ(Generate(route).size(), 51u);
}

TEST_F(Milestones, TrackSpacingRunsOnOverTheGapBetweenSegments)
{
    // 700 m, a gap of 250 m, then 2250 m: milestones at 1000, 2000 and 3000 m of the whole.
    auto track = std::make_unique<Track>();
    Waypoint a;
    a.m_lat = 47;
    a.m_lon = 11;
    // The distances are measured from `a`, so the second segment begins at 950 m and the first
    // milestone lies 50 m into it. If the gap were left out of the count, that milestone would lie
    // at 1250 m, and the distance check below would fail.
    const Waypoint b = North(11, 47, 700);
    const Waypoint c = North(11, 47, 950);
    const Waypoint d = North(11, 47, 3200);
    // The first pair becomes the segment before the gap, the second the one after it.
    for (const auto& pair : {std::pair(a, b), std::pair(c, d)}) {
        auto segment = std::make_unique<TrkSeg>();
        segment->m_points.Add(std::make_unique<Waypoint>(pair.first));
        segment->m_points.Add(std::make_unique<Waypoint>(pair.second));
        track->m_segments.Add(std::move(segment));
    }
    MetaItem item;
    item.SetTrack(project.m_tracks.Add(std::move(track)));
    form.values.symbol = 65; // "Flag", whose index is 64
    EXPECT_EQ(Generate(item), (std::vector<std::wstring>{L"KM 0", L"KM 1", L"KM 2", L"KM 3"}));
    for (unsigned k = 1; k < 4; ++k)
        EXPECT_NEAR(Distance(a, *out.m_points.GetAt(k)), k * 1000.0, 0.001) << k;
    EXPECT_EQ(out.m_points.GetAt(2)->Symbol(), 64);

    // Anything but a route or a track yields nothing, without a box.
    MetaItem list;
    // The item is valid but has no line to measure along. It reports failure through `ok` alone,
    // unlike a refused value, which also raises a box.
    list.SetWaypointList(&project.m_waypoints);
    EXPECT_TRUE(Generate(list).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
