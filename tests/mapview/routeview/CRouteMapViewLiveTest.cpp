/*
 * Runs live tracking against a fake receiver and a clock that stands still, so the age of a fix is
 * exact. The fixture's factory gives the view a new tracker at a start, and the trackers share one
 * state that the test edits between updates. The tests then read the position marker, the timer,
 * the settings and the message boxes. They cover fresh and stale fixes, the speed threshold for
 * the course, and a device or log file that fails to open.
 */
#include <gtest/gtest.h>

#include "core/services/UpdateCode.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "model/items/NoValue.h"
#include "model/text/TextEncoding.h"
#include "model/text/TimeTexts.h"

namespace {

// A receiver whose last fix the test sets; it logs nowhere unless told it can.
class FakeTracker : public IGpsTracker {
public:
    // Kept outside the tracker because the view owns the trackers it gets from the factory. The
    // test can still set fixes, read log names and count the trackers made after one is gone.
    struct Shared {
        GpsFix fix;
        bool hasFix = false;
        bool connected = true;
        bool logOpens = true;
        std::vector<std::wstring> logs;
        int made = 0;
    };
    explicit FakeTracker(Shared& shared) : m_shared(shared) { ++m_shared.made; }
    bool IsConnected() const override { return m_shared.connected; }
    bool GetPosition(GpsFix& fix) const override
    {
        // The fix is copied even when there is none; the return value alone tells the caller
        // whether to use it.
        fix = m_shared.fix;
        return m_shared.hasFix;
    }
    bool SetLogFile(const std::wstring& base) override
    {
        m_shared.logs.push_back(base);
        return m_shared.logOpens;
    }

private:
    Shared& m_shared;
};

class LiveTest : public routeviewtest::RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
        view->SetTrackerFactory([this](const Settings&) { return std::make_unique<FakeTracker>(tracker); });
        ASSERT_TRUE(ParseDateTime(L"2024-05-01 7:08:09", now));
        // Reads the member at the time of the call, so the view and Fix() work from the same
        // moment.
        view->SetLiveClock([this] { return now; });
    }
    void Fix(double lat, double lon, double speed, double course, int64_t age)
    {
        tracker.hasFix = true;
        tracker.fix.lat = lat;
        tracker.fix.lon = lon;
        tracker.fix.speed = speed;
        tracker.fix.course = course;
        tracker.fix.altitude = 512;
        tracker.fix.satellites = 7;
        // The age is in seconds: with age 5 the fix carries a time five seconds before the view's
        // clock.
        tracker.fix.time = now - age;
    }

    FakeTracker::Shared tracker;
    int64_t now = 0;
};

TEST_F(LiveTest, TheMarkerFollowsFreshFixesOnly)
{
    ApplySetting(L"NmeaShowInfo", L"1");
    view->StartLiveTracking();
    view->StartLiveTracking();
    EXPECT_EQ(tracker.made, 1) << "a second start makes no second tracker";
    ASSERT_TRUE(view->IsLiveTracking());
    EXPECT_TRUE(doc->GetSettings().m_NmeaActive);
    EXPECT_EQ(window.timers.count(CRouteMapView::kTimerLiveTracking), 1u);

    Fix(48.5, 9.25, 10, 90, 5);
    view->OnTimer(CRouteMapView::kTimerLiveTracking);
    // The modes seen in these tests: 0 not tracking, 1 tracking without a usable fix, 2 a fresh
    // fix, 3 a fresh fix with NmeaCenterCursor set.
    EXPECT_EQ(view->GetPositionMarkerMode(), 2);
    EXPECT_EQ(view->GetPositionMarker().lon, 9.25);
    EXPECT_EQ(view->GetPositionMarker().course, 90);
    const std::wstring& info = view->GetPositionMarker().info;
    EXPECT_NE(info.find(L"sat: \t7\n"), std::wstring::npos) << WideToUtf8(info);
    // The fix holds metres per second: 10 * 3.6 gives 36.0 km/h, and 10 * 2.237 gives the 22.4
    // mi/h expected after the change of units.
    EXPECT_NE(info.find(L"spd: \t36.0 km/h\n"), std::wstring::npos) << WideToUtf8(info);
    ApplySetting(L"SystemOfMeasurement", L"1");
    view->UpdateLiveTracking();
    EXPECT_NE(view->GetPositionMarker().info.find(L"spd: \t22.4 mi/h\n"), std::wstring::npos);

    // Six seconds old: no fix.
    Fix(48.5, 9.25, 10, 90, 6);
    // Five seconds was still accepted above, so the limit lies between five and six. The stale
    // position is dropped from the marker as well as from the text.
    view->UpdateLiveTracking();
    EXPECT_EQ(view->GetPositionMarkerMode(), 1);
    EXPECT_EQ(view->GetPositionMarker().lon, PositionMarker::kNone);
    EXPECT_EQ(view->GetPositionMarker().info,
              L"sat: \t---\nlat: \t---\nlon: \t---\nalt: \t---\nspd: \t---\n");

    view->StopLiveTracking();
    EXPECT_FALSE(view->IsLiveTracking());
    EXPECT_EQ(view->GetPositionMarkerMode(), 0);
    EXPECT_FALSE(doc->GetSettings().m_NmeaActive);
    EXPECT_EQ(window.timers.count(CRouteMapView::kTimerLiveTracking), 0u);
}

TEST_F(LiveTest, SlowFixesKeepTheCourseAndHiddenInfoIsEmpty)
{
    ApplySetting(L"NmeaShowInfo", L"0");
    ApplySetting(L"NmeaTmgThreshold", L"2");
    ApplySetting(L"NmeaCenterCursor", L"1");
    view->StartLiveTracking();
    Fix(48.5, 9.25, 3, 90, 0);
    view->UpdateLiveTracking();
    EXPECT_EQ(view->GetPositionMarkerMode(), 3);
    EXPECT_EQ(view->GetPositionMarker().course, 90);
    EXPECT_TRUE(view->GetPositionMarker().info.empty());
    // The order of the fixes matters: speed 3 sets course 90, speed 1 is under the threshold of 2
    // and leaves it, and speed 2 is exactly at the threshold and takes over course 200.
    Fix(48.5, 9.25, 1, 200, 0);
    view->UpdateLiveTracking();
    EXPECT_EQ(view->GetPositionMarker().course, 90) << "below the threshold the course stays";
    Fix(48.5, 9.25, 2, 200, 0);
    view->UpdateLiveTracking();
    EXPECT_EQ(view->GetPositionMarker().course, 200);
}

TEST_F(LiveTest, DeviceAndLogFailures)
{
    tracker.connected = false;
    view->StartLiveTracking();
    EXPECT_FALSE(view->IsLiveTracking());
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Unable to open live tracking device.");

    tracker.connected = true;
    ApplySetting(L"NmeaEnableLog", L"1");
    ApplySetting(L"NmeaLogFolder", Utf8ToWide(dir.Path().string()).c_str());
    tracker.logOpens = false;
    // Taken in order, one for each start: No gives up tracking, Yes goes on without the log.
    fakes.frame.answers = {BoxAnswer::No, BoxAnswer::Yes};
    view->StartLiveTracking();
    EXPECT_FALSE(view->IsLiveTracking());
    ASSERT_EQ(tracker.logs.size(), 1u);
    // The log's base name is the clock's date and time with leading zeros, so 7:08:09 on
    // 2024-05-01 becomes 20240501_070809.
    EXPECT_EQ(tracker.logs[0], Utf8ToWide(dir.Path().string()) + L"/20240501_070809");
    view->StartLiveTracking();
    EXPECT_TRUE(view->IsLiveTracking()) << "Yes tracks without a log";
    EXPECT_EQ(fakes.frame.boxes.back().buttons, BoxButtons::YesNoCancel);
    // The receiver's settings change: tracking starts again.
    tracker.logOpens = true;
    // The log opens by now, so the restart asks nothing; both prepared answers are used up.
    view->OnUpdate(nullptr, UpdateCode::SettingsNmea, nullptr);
    EXPECT_TRUE(view->IsLiveTracking());
    // One tracker for the refused device, one for the No, one for the Yes and one for the restart.
    EXPECT_EQ(tracker.made, 4);
}

} // namespace
