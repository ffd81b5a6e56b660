/*
 * Drives the progress dialog without a real window, clock or event loop. The dialog gets its
 * window from a factory and its time from a clock function, both replaced by the fixture, and
 * whatever it does to the window lands in a log the test reads. Control also runs the other way:
 * the test fires timers and presses Cancel through the window's callbacks, either directly or from
 * inside a pump. Each dialog is prepared before Start, since Start is what asks the factory for
 * the window.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/gui/DlgPumpProgress.h"

namespace {

// A progress window that records what the dialog makes of it; timers fire when the test
// says so, and the events "processed" by a pump are the test's script.
struct FakeWindow : IProgressWindow {
    // Kept apart from the window because the dialog owns and destroys that: the log belongs to the
    // fixture, so it can still be read after Stop.
    struct Log {
        bool created = false, destroyed = false, shown = false, enabled = false, marquee = false;
        bool active = false, ownerEnabled = true, ownerActive = true, waitCursor = false;
        int pumps = 0, pos = 0;
        std::wstring caption, message, key;
        std::map<unsigned, unsigned> timers;
        std::function<void()> onPump;
    };
    explicit FakeWindow(Log& l) : log(l) {}
    bool Create(HWND, bool, std::wstring_view key) override
    {
        log.created = true;
        log.key = key;
        return true;
    }
    void Destroy() override { log.destroyed = true; }
    void SetCaption(std::wstring_view c) override { log.caption = c; }
    void SetMessage(std::wstring_view t) override { log.message = t; }
    int GetBarPos() const override { return log.pos; }
    void SetBarPos(int p) override { log.pos = p; }
    int GetBarUpper() const override { return 100; }
    void SetMarquee(bool on) override { log.marquee = on; }
    void Show(bool s) override
    {
        log.shown = s;
        // Windows activates a window as it is shown.
        if (s && log.ownerActive) {
            log.active = true;
            log.ownerActive = false;
        }
    }
    void Enable(bool e) override { log.enabled = e; }
    bool IsActive() const override { return log.active; }
    void Activate() override
    {
        log.active = true;
        log.ownerActive = false;
    }
    bool HasOwner() const override { return true; }
    bool IsOwnerEnabled() const override { return log.ownerEnabled; }
    void EnableOwner(bool e) override { log.ownerEnabled = e; }
    bool IsOwnerActive() const override { return log.ownerActive; }
    // Show, Activate and this method move activation between the two windows, so exactly one of
    // active and ownerActive is true at a time. That lets a test see whether Stop handed
    // activation back to the owner.
    void ActivateOwner() override
    {
        log.ownerActive = true;
        log.active = false;
    }
    void SetTimer(unsigned id, unsigned ms) override { log.timers[id] = ms; }
    void KillTimer(unsigned id) override { log.timers.erase(id); }
    void ProcessEvents() override
    {
        // Counted before the script runs and also without one, so pumps tells whether the dialog
        // processed events at all.
        ++log.pumps;
        if (log.onPump)
            log.onPump();
    }
    void SetWaitCursor(bool on) override { log.waitCursor = on; }
    Log& log;
};

struct Fixture : ::testing::Test {
    FakeWindow::Log log;
    std::chrono::steady_clock::time_point now{};
    // Borrowed from the dialog, which owns the window; use it only while that dialog still has it.
    // A second dialog from the same fixture overwrites it.
    FakeWindow* window = nullptr;

    void Prepare(CDlgPumpProgress& dlg)
    {
        // The clock reads the fixture's now at each call, so time passes only when a test advances
        // it and no test has to sleep.
        dlg.SetClock([this] { return now; });
        dlg.SetWindowFactory([this] {
            auto w = std::make_unique<FakeWindow>(log);
            window = w.get();
            return w;
        });
    }
    void Fire(unsigned id)
    {
        // A timer that was never set or has been killed must not fire, so this fails the test. The
        // assertion leaves only Fire, not the calling test.
        ASSERT_TRUE(log.timers.count(id)) << id;
        window->onTimer(id);
    }
};

} // namespace

using PumpProgress = Fixture;

TEST_F(PumpProgress, ShortOperationNeverShows)
{
    CDlgPumpProgressResizable dlg(1000);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(nullptr, L"Import", L"Appearance\\DlgProgress", 0));
    EXPECT_FALSE(dlg.Start(nullptr, L"Again", L"", 0)) << "exists already";
    EXPECT_EQ(log.key, L"Appearance\\DlgProgress");
    EXPECT_EQ(log.caption, L"Import");
    EXPECT_EQ(log.timers.at(CDlgPumpProgress::kShowTimer), 1000u);
    // Five steps of 150 ms reach 750 ms, still short of the 1000 ms delay, so the dialog must stay
    // hidden to the end.
    for (int step = 0; step < 5; ++step) {
        now += std::chrono::milliseconds(150);
        dlg.SetText(L"step", step * 20);
        EXPECT_FALSE(dlg.Pump());
    }
    EXPECT_EQ(log.pumps, 0) << "a hidden dialog processes nothing";
    EXPECT_FALSE(log.shown);
    EXPECT_TRUE(log.ownerEnabled);
    EXPECT_TRUE(log.waitCursor) << "only the wait cursor shows";
    dlg.Stop();
    EXPECT_TRUE(log.destroyed);
    EXPECT_TRUE(log.ownerEnabled);
    EXPECT_TRUE(log.ownerActive);
    EXPECT_FALSE(log.waitCursor);
    EXPECT_TRUE(log.timers.empty());
    EXPECT_FALSE(dlg.Pump()) << "nothing without a window";
}

TEST_F(PumpProgress, ShowsAfterTheDelayAndDisablesTheOwner)
{
    CDlgPumpProgress dlg(1000);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(nullptr, L"Elevation", 0));
    // 999 ms is the last moment still hidden; one more makes exactly 1000, which already counts as
    // elapsed. Pump itself checks the clock, as the show timer is not fired here.
    now += std::chrono::milliseconds(999);
    EXPECT_FALSE(dlg.Pump());
    EXPECT_FALSE(log.shown);
    now += std::chrono::milliseconds(1);
    EXPECT_FALSE(dlg.Pump()) << "the pump that shows it still answers false";
    EXPECT_TRUE(log.shown);
    EXPECT_FALSE(log.ownerEnabled);
    EXPECT_FALSE(log.waitCursor);
    EXPECT_EQ(log.timers.count(CDlgPumpProgress::kShowTimer), 0u);

    // Cancel arrives while the pump processes events, as a click would, and the same Pump must
    // already report it.
    log.onPump = [&] { window->onCancel(); };
    EXPECT_TRUE(dlg.Pump());
    EXPECT_TRUE(dlg.m_bCancel);
    dlg.m_bCancel = false; // the owner may go on
    log.onPump = nullptr;
    EXPECT_FALSE(dlg.Pump());
    dlg.Stop();
    EXPECT_TRUE(log.ownerEnabled);
    EXPECT_TRUE(log.ownerActive);

    // Start again on the same object, shown at once with no delay.
    CDlgPumpProgress now0(0);
    Prepare(now0);
    ASSERT_TRUE(now0.Start(nullptr, L"Again", 0));
    EXPECT_TRUE(log.shown);
    EXPECT_EQ(log.timers.count(CDlgPumpProgress::kShowTimer), 0u);
}

TEST_F(PumpProgress, ShowTimerShowsWhileTheLoopRuns)
{
    CDlgPumpProgress dlg(500);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(nullptr, L"Search", 0));
    // No Pump and no clock change here: the timer alone must show the dialog, for work that runs
    // an event loop instead of pumping.
    Fire(CDlgPumpProgress::kShowTimer);
    EXPECT_TRUE(log.shown);
    EXPECT_EQ(log.timers.count(CDlgPumpProgress::kShowTimer), 0u);
}

TEST_F(PumpProgress, CancelledMarqueeFillsThenSteps)
{
    CDlgPumpProgress dlg(0);
    Prepare(dlg);
    ASSERT_TRUE(dlg.Start(nullptr, L"Routing", 2000));
    EXPECT_TRUE(log.marquee);
    // 2000 ms over 100 steps gives a tick every 20 ms.
    EXPECT_EQ(log.timers.at(CDlgPumpProgress::kMarqueeTimer), 20u) << "period / 100";
    dlg.SetText(L"text", 55);
    EXPECT_EQ(log.pos, 0) << "the marquee keeps its bar";
    Fire(CDlgPumpProgress::kMarqueeTimer);
    EXPECT_EQ(log.pos, 0) << "nothing moves before Cancel";
    window->onCancel();
    EXPECT_FALSE(log.marquee);
    EXPECT_EQ(log.pos, 100);
    Fire(CDlgPumpProgress::kMarqueeTimer);
    Fire(CDlgPumpProgress::kMarqueeTimer);
    // Cancel filled the bar to 100 and each tick takes one off: 100, 99, 98. The timer therefore
    // has to stay set after Cancel.
    EXPECT_EQ(log.pos, 98);
    log.pos = 0;
    Fire(CDlgPumpProgress::kMarqueeTimer);
    EXPECT_EQ(log.pos, 100) << "wraps from 0 to the upper end";
    window->onCancel();
    EXPECT_EQ(log.pos, 100);
    dlg.Stop();
}

TEST_F(PumpProgress, NoWindowMeansNoDialog)
{
    CDlgPumpProgress dlg(0);
    dlg.SetWindowFactory([] { return std::unique_ptr<IProgressWindow>(); });
    EXPECT_FALSE(dlg.Start(nullptr, L"x", 0));
    // After a failed Start the caller may carry on as usual: SetText, Pump and Stop must all cope
    // with having no window.
    dlg.SetText(L"y", 3);
    EXPECT_FALSE(dlg.Pump());
    dlg.Stop();
}

// A termination signal presses Cancel of a dialog that runs, shown or still hidden, and of
// one started after it; the marquee fills as for the user's Cancel.
TEST_F(PumpProgress, CancelAllPressesCancelAlsoWhileHidden)
{
    // The cancel-all state is static and outlives the dialogs, so it would make Pump answer true
    // in later tests of the same process. A destructor clears it even when an ASSERT leaves the
    // test early.
    struct Reset {
        ~Reset() { CDlgPumpProgress::CancelAll(false); }
    } reset;
    CDlgPumpProgress hidden(1000);
    Prepare(hidden);
    ASSERT_TRUE(hidden.Start(nullptr, L"Download Map", 2000));
    EXPECT_FALSE(hidden.Pump());
    CDlgPumpProgress::CancelAll();
    EXPECT_TRUE(CDlgPumpProgress::IsCancellingAll());
    EXPECT_TRUE(hidden.Pump());
    EXPECT_TRUE(hidden.m_bCancel);
    EXPECT_FALSE(log.shown) << "it stays hidden";
    EXPECT_EQ(log.pumps, 0) << "and processes nothing";
    EXPECT_FALSE(log.marquee);
    EXPECT_EQ(log.pos, 100);
    hidden.m_bCancel = false; // an owner going on is stopped again
    // Clearing the dialog's own flag is not enough: Pump sees the request for all dialogs again
    // until CancelAll(false) withdraws it.
    EXPECT_TRUE(hidden.Pump());
    hidden.Stop();

    CDlgPumpProgress shown(0);
    Prepare(shown);
    ASSERT_TRUE(shown.Start(nullptr, L"Save Map", 0));
    EXPECT_FALSE(shown.m_bCancel) << "Start clears the flag";
    EXPECT_TRUE(shown.Pump());
    // The first dialog stayed hidden and added nothing to the shared log, so this one pump belongs
    // to the shown dialog, which still processes events while being cancelled.
    EXPECT_EQ(log.pumps, 1);
    shown.Stop();
    EXPECT_TRUE(shown.Pump()) << "work without a window stops too";
}
