// The core's progress face over the window layer's message-pumping progress dialog, the
// resizable one, over the main window.
#pragma once

#include <string_view>

#include "core/services/IPumpProgress.h"
#include "platform/gui/DlgPumpProgress.h"

class PumpProgress : public IPumpProgress {
public:
    PumpProgress(HWND owner, unsigned showDelayMs) : m_owner(owner), m_dialog(showDelayMs) {}

    bool Start(std::wstring_view caption, std::wstring_view placementKey, unsigned marqueePeriodMs) override
    {
        return m_dialog.Start(m_owner, caption, placementKey, marqueePeriodMs);
    }
    void SetText(std::wstring_view text, int pos) override { m_dialog.SetText(text, pos); }
    void SetMessage(std::wstring_view text) override { m_dialog.SetMessage(text); }
    bool Pump() override { return m_dialog.Pump(); }
    void Stop() override { m_dialog.Stop(); }

    // For tests: the window and the clock behind it.
    CDlgPumpProgressResizable& GetDialog() { return m_dialog; }

private:
    HWND m_owner;
    CDlgPumpProgressResizable m_dialog;
};
