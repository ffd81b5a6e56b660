// The progress dialog of long operations that keep the user-interface thread: hidden for a
// delay (a short operation only shows a wait cursor), then shown over its owner, which it
// disables. The operation calls SetText and Pump between its steps; Pump reports Cancel.
//
//   CDlgPumpProgressResizable dlg(1000);
//   dlg.Start(owner, L"Import", L"Appearance\\DlgProgress", 0);
//   for (...) { dlg.SetText(L"…", percent); if (dlg.Pump()) break; }
//   dlg.Stop();
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/ProgressWindow.h"

class CDlgPumpProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr unsigned kMarqueeTimer = 256;
    static constexpr unsigned kShowTimer = 257;

    explicit CDlgPumpProgress(unsigned showDelayMs);
    virtual ~CDlgPumpProgress();
    CDlgPumpProgress(const CDlgPumpProgress&) = delete;
    CDlgPumpProgress& operator=(const CDlgPumpProgress&) = delete;

    // False when the dialog exists already or no window can be made; the operation then
    // runs without one (every other call does nothing and Pump answers false, or true
    // once CancelAll was called).
    bool Start(HWND parent, std::wstring_view caption, unsigned marqueePeriodMs);
    void SetText(std::wstring_view text, int pos);
    void SetMessage(std::wstring_view text);
    // Shown: processes pending events and answers the Cancel flag. Hidden: processes
    // nothing (events of other windows must not run yet) and shows the dialog once the
    // delay has passed; answers false unless CancelAll pressed Cancel.
    bool Pump();
    void Stop();
    void Show(bool show);

    // The program is ending (a termination signal): every dialog that runs, and each one
    // started until the end, is cancelled at its next Pump as if its Cancel had been
    // pressed, also while it is still hidden, so the work under it stops as it would for
    // the user. Async-signal-safe. False ends it again (for tests).
    static void CancelAll(bool on = true);
    static bool IsCancellingAll();

    bool IsCreated() const { return m_window != nullptr; }
    bool IsShown() const { return m_shown; }
    bool IsMarquee() const { return m_marqueePeriod > 0; }

    // The Cancel flag; the owner may clear it to go on.
    bool m_bCancel = false;

    // For tests: the window to use in place of the window layer's, and the clock.
    void SetWindowFactory(std::function<std::unique_ptr<IProgressWindow>()> factory);
    void SetClock(Clock clock) { m_clock = std::move(clock); }

protected:
    bool StartWindow(HWND parent, std::wstring_view caption, unsigned marqueePeriodMs, bool resizable,
                     std::wstring_view placementKey);

private:
    void SetMarquee(unsigned periodMs);
    void OnTimer(unsigned id);
    void OnCancel();
    void MoveBar(int pos);
    void SetWaitCursor(bool on);

    unsigned m_showDelay;
    unsigned m_marqueePeriod = 0;
    bool m_shown = false;
    bool m_ownerDisabled = false;
    bool m_waitCursor = false;
    std::chrono::steady_clock::time_point m_started;
    std::unique_ptr<IProgressWindow> m_window;
    std::function<std::unique_ptr<IProgressWindow>()> m_factory;
    Clock m_clock;
};

// The same dialog, resizable in width, its placement kept under a profile key.
class CDlgPumpProgressResizable : public CDlgPumpProgress {
public:
    using CDlgPumpProgress::CDlgPumpProgress;

    // `profileKey` may be empty: the placement is then not stored.
    bool Start(HWND parent, std::wstring_view caption, std::wstring_view profileKey,
               unsigned marqueePeriodMs);

private:
    std::wstring m_profileKey;
};
