// The core's progress face drives the window layer's dialog: caption and placement key
// reach the window, the delay hides it, and Cancel pressed in the window stops a route
// computation through the routing callback.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/RoutingProfile.h"
#include "core/ui/PumpProgress.h"

namespace {

// Writes what the dialog does into a Log owned by the test, because the window itself belongs to
// the unique_ptr the factory returns and may be gone by the time `destroyed` is read. The log
// therefore has to outlive the window.
struct ScriptedWindow : IProgressWindow {
    struct Log {
        std::wstring caption, key, message;
        bool shown = false, resizable = false, destroyed = false;
        int pumps = 0;
        ScriptedWindow* window = nullptr;
    };
    // Leaves its own address in the log, which is how the test gets at the window to press Cancel
    // in it. The pointer is good only as long as the window lives.
    explicit ScriptedWindow(Log& l) : log(l) { log.window = this; }
    bool Create(HWND, bool resizable, std::wstring_view key) override
    {
        log.resizable = resizable;
        log.key = key;
        return true;
    }
    void Destroy() override { log.destroyed = true; }
    void SetCaption(std::wstring_view c) override { log.caption = c; }
    void SetMessage(std::wstring_view t) override { log.message = t; }
    int GetBarPos() const override { return 0; }
    void SetBarPos(int) override {}
    int GetBarUpper() const override { return 100; }
    void SetMarquee(bool) override {}
    void Show(bool s) override { log.shown = s; }
    void Enable(bool) override {}
    bool IsActive() const override { return false; }
    void Activate() override {}
    bool HasOwner() const override { return false; }
    bool IsOwnerEnabled() const override { return false; }
    void EnableOwner(bool) override {}
    bool IsOwnerActive() const override { return false; }
    void ActivateOwner() override {}
    void SetTimer(unsigned, unsigned) override {}
    void KillTimer(unsigned) override {}
    void ProcessEvents() override { ++log.pumps; }
    void SetWaitCursor(bool) override {}
    Log& log;
};

} // namespace

TEST(PumpProgressFace, DrivesTheResizableDialogAndReportsCancel)
{
    ScriptedWindow::Log log;
    // The clock lambda below reads this variable by reference, so adding to it moves the dialog's
    // time on without a sleep.
    auto now = std::chrono::steady_clock::time_point{};
    PumpProgress progress(nullptr, 1000);
    // Clock and factory go in before Start, because Start already creates the window and sets its
    // caption.
    progress.GetDialog().SetClock([&] { return now; });
    progress.GetDialog().SetWindowFactory([&] { return std::make_unique<ScriptedWindow>(log); });
    ASSERT_TRUE(progress.Start(L"Routing", L"Appearance\\DlgProgress", 0));
    EXPECT_EQ(log.caption, L"Routing");
    EXPECT_EQ(log.key, L"Appearance\\DlgProgress");
    EXPECT_TRUE(log.resizable);
    progress.SetText(L"leg 1 of 3", 33);
    EXPECT_EQ(log.message, L"leg 1 of 3");
    EXPECT_TRUE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_FALSE(log.shown) << "hidden for the delay";
    // Lands exactly on the 1000 given to the constructor: a delay that has just run out counts as
    // over, and the next callback shows the window.
    now += std::chrono::milliseconds(1000);
    EXPECT_TRUE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_TRUE(log.shown);
    // A true result lets the computation go on; after this press the next callback has to return
    // false. The press comes before Stop, while the window still exists.
    log.window->onCancel();
    EXPECT_FALSE(RoutingCancelCallback(0, 0, &progress));
    EXPECT_GT(log.pumps, 0);
    progress.Stop();
    EXPECT_TRUE(log.destroyed);
}
