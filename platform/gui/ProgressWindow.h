// The window of the message-pumping progress dialog, as CDlgPumpProgress drives it: a text
// line, a bar and a Cancel button over an owner window. platform/qt gives the real one;
// tests give a scripted one.
#pragma once

#include <functional>
#include <string_view>

#include "platform/gui/WindowTypes.h"

class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;

    // Creates the window hidden over `owner`; `resizable` makes it resizable in width only,
    // remembering its placement under `placementKey` when that is not empty.
    virtual bool Create(HWND owner, bool resizable, std::wstring_view placementKey) = 0;
    virtual void Destroy() = 0;

    virtual void SetCaption(std::wstring_view caption) = 0;
    virtual void SetMessage(std::wstring_view text) = 0;
    virtual int GetBarPos() const = 0;
    virtual void SetBarPos(int pos) = 0;
    virtual int GetBarUpper() const = 0; // the lower end is 0
    // A marquee bar runs by itself; off, the bar shows its position again.
    virtual void SetMarquee(bool on) = 0;

    virtual void Show(bool show) = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;

    // The owner given to Create (none: these do nothing and IsOwnerEnabled is false).
    virtual bool HasOwner() const = 0;
    virtual bool IsOwnerEnabled() const = 0;
    virtual void EnableOwner(bool enable) = 0;
    virtual bool IsOwnerActive() const = 0;
    virtual void ActivateOwner() = 0;

    virtual void SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // Processes the application's pending events (input, paint, timers).
    virtual void ProcessEvents() = 0;

    virtual void SetWaitCursor(bool on) = 0;

    // Set by the dialog: a timer fired; the Cancel button was pressed.
    std::function<void(unsigned id)> onTimer;
    std::function<void()> onCancel;
};
