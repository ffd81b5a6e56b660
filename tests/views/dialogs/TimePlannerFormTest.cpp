// The time planner's values: the speed and its units, start times in local time, the
// gradient's question, the info line, the summary and the refusals OK shows.
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/series/EquivalentFlatDistanceCycling.h"
#include "views/dialogs/TimePlannerForm.h"

namespace {

// 2026-05-01 12:00:00 UTC, a Friday in summer time in Berlin.
constexpr int64_t kNoon = 1777636800;

// Fixes the time zone and provides a two-point route, so start times and summaries don't depend on
// the machine. The tests change form.values, call Ok and then look at Result or at what the
// scripted host recorded.
class TimePlanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied into a string because the pointer from getenv may not survive
        // setenv. The separate flag tells an unset TZ from an empty one, which TearDown has to
        // restore differently.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_tz = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<Waypoint>();
            // The points lie 0.01 degrees of latitude apart, roughly 1.1 km, and get no elevation
            // here. The incomplete profile in IncompleteElevationsAskOrObtain depends on that.
            p->m_lat = 47 + i * 0.01;
            p->m_lon = 11;
            route.m_points.Add(std::move(p));
        }
        // The item refers to this very route: SummaryOfEveryPart adds elevations to it later and
        // expects them to count. Since route is declared before item, it is also destroyed after
        // it.
        item.SetRoute(&route);
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Passing kNoon as the present time keeps "today" the same on every run. With source true,
    // missing elevations are left to be obtained and no question is asked.
    bool Ok(bool source = false) { return form.Ok(item, source, kNoon, host); }

    Route route;
    MetaItem item;
    TimePlannerForm form;
    formtest::ScriptedHost host;

private:
    bool m_hadTz = false;
    std::string m_tz;
};

TEST_F(TimePlanner, ReadSpeed)
{
    struct Case {
        int unit;
        const wchar_t* text;
        double speed; // 0: refused as not above 0; -1: refused as invalid
    };
    // Unit 3 takes a pace as a clock time or in plain seconds: 6 minutes per km is 360 s, and 1000
    // / 360 gives 2.78 m/s. Unit 7 does the same per mile, 1609.344 m / 480 s = 3.3528. Unit 1 is
    // km/h, 25 / 3.6 = 6.944, and refuses a clock time.
    const Case cases[] = {
        {3, L"00:06:00", 1000.0 / 360},
        {3, L" 360 ", 1000.0 / 360},
        {8, L"10", 5.144444},
        {1, L"25", 6.944444},
        {7, L"0:08:00", 3.3528},
        {1, L"0", 0},
        {3, L"00:00:00", 0},
        {0, L"-2", 0},
        {1, L"00:06:00", -1},
        {0, L"inf", -1},
        {0, L"", -1},
        {0, L"5 m/s", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << std::string(c.text, c.text + wcslen(c.text)));
        // The host collects its boxes, so without a new one the exact comparison below would also
        // see those of earlier rows.
        host = formtest::ScriptedHost();
        form.values.speedUnit = c.unit;
        form.values.averageSpeed = c.text;
        double speed = -99;
        EXPECT_EQ(form.ReadSpeed(speed, &host), c.speed > 0);
        if (c.speed > 0) {
            // The tolerance covers the expected speeds being written with only six decimals.
            EXPECT_NEAR(speed, c.speed, 5e-5);
            EXPECT_TRUE(host.boxes.empty());
        } else {
            EXPECT_EQ(host.boxes,
                      std::vector<std::wstring>{c.speed == 0 ? L"'Average Speed' must be greater 0."
                                                             : L"Invalid value in 'Average Speed'."});
            // Both kinds of refusal send the focus to the same control, exactly once.
            EXPECT_EQ(host.focused, std::vector<int>{1273});
            // Without a window nothing is shown.
            EXPECT_FALSE(form.ReadSpeed(speed, nullptr));
            EXPECT_EQ(host.boxes.size(), 1u);
        }
    }
}

TEST_F(TimePlanner, StartTimesAreLocal)
{
    struct Case {
        const wchar_t* text;
        int64_t start; // 0: refused
    };
    // kNoon is 14:00 in Berlin, so 10:00 lies 4 hours before it and 07:30 six and a half. An empty
    // text means 10:00 today. The January row needs the offset of its own date, UTC+1; today's
    // summer offset would give 1768455000, an hour too early.
    const Case cases[] = {
        {L"", kNoon - 4 * 3600},                // today 10:00 CEST
        {L"07:30:00", kNoon - 6 * 3600 - 1800}, // today 07:30 CEST
        {L"2026-01-15 07:30:00", 1768458600},   // 06:30 UTC in winter
        {L"7:30", 0},
        {L"tomorrow", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        host = formtest::ScriptedHost();
        form.values.startTime = c.text;
        EXPECT_EQ(Ok(), c.start != 0);
        if (c.start != 0)
            EXPECT_EQ(form.Result().m_StartTime, c.start);
        else
            EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"Invalid value in 'Start Time of Day'."});
    }
}

TEST_F(TimePlanner, IncompleteElevationsAskOrObtain)
{
    form.values.gradient = true;
    host.answers = {BoxAnswer::Cancel};
    EXPECT_FALSE(Ok());
    EXPECT_EQ(host.boxes,
              std::vector<std::wstring>{L"The elevation profile is incomplete.\n\nCalculate a flat course?"});
    EXPECT_EQ(host.captions, std::vector<std::wstring>{L"Warning"});

    // The new host has no scripted answer, and OK goes through with the flat course. The gradient
    // is still ticked in the form, yet the result has the equivalent distance switched off.
    host = formtest::ScriptedHost();
    ASSERT_TRUE(Ok());
    EXPECT_FALSE(form.Result().m_EquivalentFlatDistanceEnabled);
    EXPECT_FALSE(form.MustObtainElevations());

    host = formtest::ScriptedHost();
    // With a source there is no question: the gradient stays on, its profile already exists, and
    // the caller is told to obtain the elevations first.
    ASSERT_TRUE(Ok(true));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(form.Result().m_EquivalentFlatDistanceEnabled);
    EXPECT_TRUE(form.MustObtainElevations());
    EXPECT_NE(form.Result().GetEquivalentFlatDistanceProfile(), nullptr);
}

TEST_F(TimePlanner, SummaryOfEveryPart)
{
    // Complete elevations, 500 and 501, are why MustObtainElevations stays false below even though
    // a source is given.
    for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
        route.m_points.GetAt(i)->m_ele = 500 + i;
    form.values.gradient = true;
    form.values.profile = 1;
    form.values.periodicRest = true;
    form.values.restPeriod = L"01:00:00";
    form.values.restDistanceUnit = 3;
    form.values.restDistance = L"5";
    form.values.poiRest = true;
    form.values.poiPause = L"00:05:00";
    // An empty proximity is accepted and stored as 0, without a line in the summary. An empty
    // pause time is refused, as RefusalsNameTheirField shows.
    form.values.proximity = L"";
    ASSERT_TRUE(Ok(true));
    EXPECT_FALSE(form.MustObtainElevations());
    const TimePlannerSettings& s = form.Result();
    EXPECT_EQ(s.m_Summary, L"00:06:00 s/km\n"
                           L"Bad Downhill Runner\n"
                           L"Periodic Rest\n"
                           L"   Pause Time: 30 s\n"
                           L"   by Distance: 5 km\n"
                           L"   by Time: 01:00:00\n"
                           L"Rest at Points of Interest\n"
                           L"   Pause Time: 00:05:00\n"
                           L"   Move at least: 00:20:00\n");
    // The record holds seconds and metres: 5 km becomes 5000, 01:00:00 becomes 3600 and 00:20:00
    // becomes 1200. The 30 s and the 20 minutes are defaults the test never sets.
    EXPECT_EQ(s.m_ExtraTime, 30);
    EXPECT_EQ(s.m_ExtraTimeDistance, 5000);
    EXPECT_EQ(s.m_ExtraTimePeriod, 3600);
    EXPECT_EQ(s.m_ExtraTimePoi, 300);
    EXPECT_EQ(s.m_ExtraTimePoiProximity, 0);
    EXPECT_EQ(s.m_ExtraTimePoiMinperiod, 1200);
    EXPECT_TRUE(s.IsValid());

    form.values.addSummary = false;
    // The second OK must empty the summary left by the first one, not just skip writing it.
    ASSERT_TRUE(Ok());
    EXPECT_TRUE(form.Result().m_Summary.empty());
}

TEST_F(TimePlanner, RefusalsNameTheirField)
{
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. Each one ticks
        // the part it spoils, since an unticked part would not be read.
        void (*change)(TimePlannerForm::Values&);
        const wchar_t* box;
    };
    const Case cases[] = {
        {[](auto& v) { v.poiRest = true, v.moveAtLeast = L"-5"; },
         L"'Move at least' must not contain a negative value."},
        {[](auto& v) { v.poiRest = true, v.poiPause = L" "; }, L"'Pause Time' must not be empty."},
        {[](auto& v) { v.poiRest = true, v.proximity = L"near"; }, L"Invalid value in 'Proximity'."},
        {[](auto& v) { v.periodicRest = true, v.restDistance = L"-1"; },
         L"'by Distance' must not contain a negative value."},
        {[](auto& v) { v.periodicRest = true, v.restPeriod = L"1:99:00"; }, L"Invalid value in 'by Time'."},
        {[](auto& v) { v.periodicRest = true, v.pause = L"nan"; }, L"Invalid value in 'Pause Time'."},
    };
    for (const Case& c : cases) {
        host = formtest::ScriptedHost();
        // Starting from the defaults leaves the row's own change as the only reason for a refusal.
        form.values = TimePlannerForm::Values();
        c.change(form.values);
        EXPECT_FALSE(Ok());
        EXPECT_EQ(host.boxes, std::vector<std::wstring>{c.box});
    }
    // Disabled parts are not read.
    form.values = TimePlannerForm::Values();
    form.values.moveAtLeast = L"-5";
    form.values.pause = L"";
    EXPECT_TRUE(Ok());

    host = formtest::ScriptedHost();
    MetaItem list;
    ProjectData project;
    list.SetWaypointList(&project.m_waypoints);
    // The same values have just passed with the route, so only the item's type can be refused
    // here.
    EXPECT_FALSE(form.Ok(list, false, kNoon, host));
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"Unable to process '' - wrong item type."});
}

TEST_F(TimePlanner, InfoShowsTheCyclingPower)
{
    form.values.speedUnit = 1;
    form.values.averageSpeed = L"25";
    form.values.profile = 2;
    double watts = 0;
    // The expected watts come from the same model, with 25 km/h turned into m/s. The test
    // therefore pins the unit conversion and the wording, not the power figure itself.
    ASSERT_TRUE(EquivalentFlatDistanceCycling(0, 25 / 3.6).GetFlatPower(watts));
    wchar_t expected[64];
    swprintf(expected, 64, L"Average power: %.0f W", watts);
    EXPECT_EQ(form.InfoText(), expected);
    form.values.profile = 0;
    EXPECT_EQ(form.InfoText(), L"");
    form.values.profile = 2;
    // An unreadable speed just leaves the line empty; InfoText takes no host to show a box with.
    form.values.averageSpeed = L"fast";
    EXPECT_EQ(form.InfoText(), L"");
}

} // namespace
