// The modal progress dialog that runs one worker function on a thread of its own. The
// worker reports through the shared state (text: message 2261, percent: message 2260,
// delivered to the dialog as queued copies) and polls its cancel flag. Cancel disables the
// button, sets the flag and waits twice 500 ms for the worker, then closes the dialog. No
// thread is ever terminated: a worker still running then ends on its own, keeping the
// state alive through its shared ownership, and its result is dropped.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gui/WindowTypes.h"

constexpr unsigned kUPDialogSetPercent = 2260; // WM_USER + 1236: wParam percent, negative: busy
constexpr unsigned kUPDialogSetText = 2261;    // WM_USER + 1237: lParam text

class UPDialogState {
public:
    explicit UPDialogState(void* data) : m_data(data) {}

    // What the worker reads.
    void* GetData() const { return m_data; }
    bool IsCancelled() const { return m_cancel.load(); }
    bool IsRunning() const { return m_running.load(); }
    bool HasWindow() const;

    // Queued to the dialog while it exists and no cancel is pending; false otherwise.
    bool SendText(const std::wstring& text);
    bool SendPercent(int percent);

    // The worker thread's last word: the dialog (when it still exists) may close. The sink
    // gets message 0.
    void NotifyFinished();

    // What the dialog side sets.
    using Sink = std::function<void(unsigned message, int percent, const std::wstring& text)>;
    void AttachWindow(Sink sink);
    void DetachWindow();
    void SetRunning(bool running) { m_running.store(running); }
    // Sets the flag, then calls the cancel handler.
    void Cancel();
    // Called on the dialog's side as Cancel is pressed, so that a worker blocked in a wait
    // of its own (a device that does not answer) is woken; it must not block.
    void SetCancelHandler(std::function<void()> handler);

private:
    bool Post(unsigned message, int percent, const std::wstring& text, bool evenIfCancelled = false);

    void* m_data;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    mutable std::mutex m_mutex;
    Sink m_sink;
    // Apart from m_mutex: Cancel may come from inside the sink.
    std::mutex m_handlerMutex;
    std::function<void()> m_cancelHandler;
};

using UPDialogWorker = std::function<bool(UPDialogState& state)>;

// How a run ended.
enum class UPDialogEnd {
    Done,      // the worker returned true
    Failed,    // the worker returned false
    Cancelled, // the user cancelled (the worker's result, if any, is dropped)
};

class CUPDialog {
public:
    // `data` is handed to the worker; with `allowCancel` false the dialog has no Cancel.
    CUPDialog(HWND parent, UPDialogWorker worker, void* data, std::wstring caption, bool allowCancel);

    // Runs the dialog modally and the worker on its own thread until one of them ends it.
    // Without a window layer that can show the dialog, the worker runs without one.
    UPDialogEnd DoModal();

    // Shared with the worker; a worker outliving the dialog keeps it.
    const std::shared_ptr<UPDialogState>& GetState() const { return m_state; }

    HWND m_parent;
    UPDialogWorker m_worker;
    std::wstring m_caption;
    bool m_allowCancel;

private:
    std::shared_ptr<UPDialogState> m_state;
};
