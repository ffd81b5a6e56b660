/*
 * Runs a progress window for work that occupies the user-interface thread, driven by the work's
 * own calls. Start creates the window, and from then until Stop a set m_window marks the dialog as
 * running. Either the show timer or Pump reveals it once the delay is over; both go through Show,
 * which changes the owner's enabled state, the activation and the wait cursor together. A Cancel
 * press and the process-wide flag both end in m_bCancel. Stop undoes all this and does nothing
 * when repeated.
 */
#include "platform/gui/DlgPumpProgress.h"

#include <algorithm>
#include <atomic>

#include "platform/gui/WindowLayer.h"

namespace {

// Set from a signal handler: only a lock-free atomic may be touched there.
std::atomic<bool> g_cancelAll{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void CDlgPumpProgress::CancelAll(bool on)
{
    // Relaxed order is enough, as the flag publishes no other data.
    g_cancelAll.store(on, std::memory_order_relaxed);
}

bool CDlgPumpProgress::IsCancellingAll()
{
    return g_cancelAll.load(std::memory_order_relaxed);
}

CDlgPumpProgress::CDlgPumpProgress(unsigned showDelayMs)
    : m_showDelay(showDelayMs), m_clock([] { return std::chrono::steady_clock::now(); })
{
}

CDlgPumpProgress::~CDlgPumpProgress()
{
    // Leaving the work early must not leave the owner disabled or the wait cursor on.
    Stop();
}

void CDlgPumpProgress::SetWindowFactory(std::function<std::unique_ptr<IProgressWindow>()> factory)
{
    m_factory = std::move(factory);
}

bool CDlgPumpProgress::Start(HWND parent, std::wstring_view caption, unsigned marqueePeriodMs)
{
    return StartWindow(parent, caption, marqueePeriodMs, false, {});
}

bool CDlgPumpProgress::StartWindow(HWND parent, std::wstring_view caption, unsigned marqueePeriodMs,
                                   bool resizable, std::wstring_view placementKey)
{
    m_bCancel = false;
    if (m_window)
        return false;
    std::unique_ptr<IProgressWindow> window;
    // A set factory replaces the window layer entirely: if it returns null, the start fails and
    // the layer is not tried.
    if (m_factory)
        window = m_factory();
    else if (auto layer = GetWindowLayer())
        window = layer->CreateProgressWindow();
    if (!window)
        return false;
    m_shown = m_showDelay == 0;
    if (!window->Create(parent, resizable, placementKey))
        return false;
    // A hidden dialog must not take the activation from its owner.
    if (window->IsOwnerActive())
        window->ActivateOwner();
    // The member takes ownership only after Create succeeded, so a failure leaves IsCreated false.
    m_window = std::move(window);
    m_window->onTimer = [this](unsigned id) { OnTimer(id); };
    m_window->onCancel = [this] { OnCancel(); };
    m_window->SetCaption(caption);
    m_window->SetMessage({});
    m_started = m_clock();
    SetMarquee(marqueePeriodMs);
    Show(m_shown);
    if (!m_shown)
        m_window->SetTimer(kShowTimer, m_showDelay);
    return true;
}

void CDlgPumpProgress::SetMarquee(unsigned periodMs)
{
    m_window->SetMarquee(periodMs > 0);
    m_marqueePeriod = periodMs;
    // A hundred ticks per period, at least 1 ms apart: 3000 gives 30 ms, while 50 divides to 0 and
    // becomes 1.
    if (periodMs > 0)
        m_window->SetTimer(kMarqueeTimer, std::max(1u, periodMs / 100));
    else
        m_window->KillTimer(kMarqueeTimer);
}

void CDlgPumpProgress::Show(bool show)
{
    if (!m_window)
        return;
    if (show) {
        // Only an owner found enabled is disabled and remembered, so one disabled by something
        // else stays that way afterwards.
        if (m_window->HasOwner() && m_window->IsOwnerEnabled()) {
            m_window->EnableOwner(false);
            m_ownerDisabled = true;
        }
        if (m_window->IsOwnerActive())
            m_window->Activate();
        SetWaitCursor(false);
    } else {
        if (m_ownerDisabled) {
            m_window->EnableOwner(true);
            m_ownerDisabled = false;
        }
        if (m_window->IsActive())
            m_window->ActivateOwner();
        SetWaitCursor(true);
    }
    m_shown = show;
    m_window->Enable(show);
    m_window->Show(show);
}

void CDlgPumpProgress::SetText(std::wstring_view text, int pos)
{
    if (!m_window)
        return;
    m_window->SetMessage(text);
    // A marquee ignores the position, also after Cancel, when the timer moves the bar.
    if (!IsMarquee())
        m_window->SetBarPos(pos);
}

void CDlgPumpProgress::SetMessage(std::wstring_view text)
{
    if (m_window)
        m_window->SetMessage(text);
}

bool CDlgPumpProgress::Pump()
{
    // Work that runs without a window stops for the end too.
    if (!m_window)
        return IsCancellingAll();
    // Sampled before Show can change it: with a delay of 1000, the Pump at 1000 ms reveals the
    // dialog but processes no events and does not yet report m_bCancel; the next one does both.
    const bool shown = m_shown;
    if (!shown) {
        if (m_clock() - m_started >= std::chrono::milliseconds(m_showDelay)) {
            m_window->KillTimer(kShowTimer);
            Show(true);
        }
    } else {
        m_window->ProcessEvents();
        // The events may have ended the dialog (a handler calling Stop).
        if (!m_window)
            return IsCancellingAll();
    }
    if (IsCancellingAll()) {
        // If the owner cleared the flag, the next Pump sets it again while the program is ending.
        if (!m_bCancel)
            OnCancel();
        return true;
    }
    return shown && m_bCancel;
}

void CDlgPumpProgress::Stop()
{
    if (!m_window)
        return;
    m_window->Show(false);
    if (m_ownerDisabled) {
        m_window->EnableOwner(true);
        m_ownerDisabled = false;
    }
    if (m_window->IsActive())
        m_window->ActivateOwner();
    m_window->KillTimer(kMarqueeTimer);
    m_window->KillTimer(kShowTimer);
    SetWaitCursor(false);
    // The callbacks capture this object, so they are dropped before the window is destroyed.
    m_window->onTimer = nullptr;
    m_window->onCancel = nullptr;
    m_window->Destroy();
    m_window.reset();
    m_shown = false;
    m_marqueePeriod = 0;
}

void CDlgPumpProgress::OnTimer(unsigned id)
{
    if (!m_window)
        return;
    if (id == kMarqueeTimer) {
        // Until Cancel the window animates the marquee itself; afterwards each tick steps the bar
        // back.
        if (m_bCancel)
            MoveBar(-1);
    } else if (id == kShowTimer) {
        m_window->KillTimer(kShowTimer);
        Show(true);
    }
}

void CDlgPumpProgress::OnCancel()
{
    if (!m_window)
        return;
    // The bar starts full so that the ticks can drain it; a repeated Cancel must not refill it.
    if (IsMarquee() && !m_bCancel) {
        m_window->SetMarquee(false);
        m_window->SetBarPos(m_window->GetBarUpper());
    }
    m_bCancel = true;
}

void CDlgPumpProgress::MoveBar(int pos)
{
    int current = m_window->GetBarPos();
    int upper = m_window->GetBarUpper();
    if (pos == -1) {
        // With an upper bound of 100 the bar runs 100, 99, down to 0, then jumps back to 100.
        if (m_bCancel)
            pos = current == 0 ? upper : current - 1;
        else
            pos = current + 1 > upper ? 0 : current + 1;
    }
    if (pos != current)
        m_window->SetBarPos(pos);
}

void CDlgPumpProgress::SetWaitCursor(bool on)
{
    // Balanced: the dialog owns at most one wait cursor.
    if (on == m_waitCursor)
        return;
    // A change of state needs m_window, which is why Stop releases the cursor before resetting it.
    m_waitCursor = on;
    m_window->SetWaitCursor(on);
}

bool CDlgPumpProgressResizable::Start(HWND parent, std::wstring_view caption, std::wstring_view profileKey,
                                      unsigned marqueePeriodMs)
{
    if (!profileKey.empty())
        m_profileKey = profileKey;
    return StartWindow(parent, caption, marqueePeriodMs, true, m_profileKey);
}
