// The modeless progress dialog of long operations that run on the user-interface thread
// (elevation lookups, route legs), as the core drives it: hidden for a delay, then shown
// over the main window; Pump keeps the window live and reports Cancel. The window layer's
// dialog stands behind it (core/ui/PumpProgress.h); tests script it.
#pragma once

#include <string_view>

class IPumpProgress {
public:
    virtual ~IPumpProgress() = default;

    // `placementKey` names the settings key of the window's placement (empty: not kept);
    // `marqueePeriodMs` 0 shows a bar of positions. False when no window can be made: the
    // operation then runs without one.
    virtual bool Start(std::wstring_view caption, std::wstring_view placementKey,
                       unsigned marqueePeriodMs) = 0;
    // The text and the bar position 0..100.
    virtual void SetText(std::wstring_view text, int pos) = 0;
    // The text only.
    virtual void SetMessage(std::wstring_view text) = 0;
    // Processes pending events; true once the user pressed Cancel.
    virtual bool Pump() = 0;
    virtual void Stop() = 0;
};
