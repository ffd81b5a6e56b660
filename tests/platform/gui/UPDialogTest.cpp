/*
 * Runs the dialog's worker without a window and checks how its return value becomes the dialog's
 * end. The second test attaches a callback in place of a window and follows which messages get
 * through before and after Cancel and DetachWindow.
 */
#include <gtest/gtest.h>

#include "platform/gui/UPDialog.h"
#include "platform/gui/WindowLayer.h"

TEST(CUPDialog, WithoutAWindowTheWorkerRunsAlone)
{
    auto previous = SetWindowLayer(nullptr);
    int job = 41;
    CUPDialog ok(
        nullptr,
        [](UPDialogState& state) {
            EXPECT_TRUE(state.IsRunning());
            EXPECT_FALSE(state.HasWindow());
            EXPECT_FALSE(state.SendText(L"Open device...")) << "nothing to send to";
            // The worker reaches the caller's int through the data pointer; 41 becoming 42 shows
            // that it ran exactly once.
            ++*static_cast<int*>(state.GetData());
            return true;
        },
        &job, L"Receive tracks", true);
    EXPECT_EQ(ok.DoModal(), UPDialogEnd::Done);
    EXPECT_EQ(job, 42);
    EXPECT_FALSE(ok.GetState()->IsRunning());
    CUPDialog failing(
        nullptr, [](UPDialogState&) { return false; }, nullptr, L"Send", true);
    EXPECT_EQ(failing.DoModal(), UPDialogEnd::Failed);
    SetWindowLayer(previous);
}

TEST(UPDialogState, MessagesStopWithCancel)
{
    UPDialogState state(nullptr);
    // Percentages are stored as text so that both kinds of message fit one list.
    std::vector<std::pair<unsigned, std::wstring>> got;
    state.AttachWindow([&](unsigned m, int p, const std::wstring& t) {
        got.emplace_back(m, m == kUPDialogSetPercent ? std::to_wstring(p) : t);
    });
    EXPECT_TRUE(state.SendText(L"Records: 1 of 4"));
    EXPECT_TRUE(state.SendPercent(25));
    state.Cancel();
    EXPECT_FALSE(state.SendPercent(50));
    state.NotifyFinished(); // still told, so the dialog can close
    state.DetachWindow();
    state.NotifyFinished();
    // The three are the text, 25 percent and the finish notice with code 0. The 50 percent came
    // after Cancel, and the second notice after the window was detached.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(kUPDialogSetText, std::wstring(L"Records: 1 of 4")));
    EXPECT_EQ(got[1], std::make_pair(kUPDialogSetPercent, std::wstring(L"25")));
    EXPECT_EQ(got[2].first, 0u);
}
