/*
 * Carries a worker's text and percent to the dialog through a sink, and runs the worker alone when
 * no dialog can be shown. m_mutex is held while the sink runs, so once DetachWindow returns no
 * call is in progress and no later one reaches the old sink. Cancellation travels the other way,
 * as an atomic flag the worker polls plus a handler that wakes it.
 */
#include "platform/gui/UPDialog.h"

#include <thread>

#include "platform/gui/WindowLayer.h"

bool UPDialogState::HasWindow() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_sink);
}

bool UPDialogState::SendText(const std::wstring& text)
{
    return Post(kUPDialogSetText, 0, text);
}

bool UPDialogState::SendPercent(int percent)
{
    return Post(kUPDialogSetPercent, percent, {});
}

void UPDialogState::NotifyFinished()
{
    Post(0, 0, {}, true);
}

// The mutex is not recursive, so a sink must not call HasWindow, a Send method, AttachWindow or
// DetachWindow on this state. False means nothing was delivered.
bool UPDialogState::Post(unsigned message, int percent, const std::wstring& text, bool evenIfCancelled)
{
    std::lock_guard lock(m_mutex);
    if (!m_sink || (m_cancel.load() && !evenIfCancelled))
        return false;
    m_sink(message, percent, text);
    return true;
}

void UPDialogState::Cancel()
{
    // Set before the handler runs, so that a worker woken by it already finds IsCancelled true.
    m_cancel.store(true);
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerMutex);
        handler = m_cancelHandler;
    }
    // Called on a copy with no lock held, so the handler may itself call SetCancelHandler.
    if (handler)
        handler();
}

void UPDialogState::SetCancelHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_cancelHandler = std::move(handler);
}

void UPDialogState::AttachWindow(Sink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void UPDialogState::DetachWindow()
{
    std::lock_guard lock(m_mutex);
    m_sink = nullptr;
}

CUPDialog::CUPDialog(HWND parent, UPDialogWorker worker, void* data, std::wstring caption, bool allowCancel)
    : m_parent(parent), m_worker(std::move(worker)), m_caption(std::move(caption)),
      m_allowCancel(allowCancel), m_state(std::make_shared<UPDialogState>(data))
{
}

UPDialogEnd CUPDialog::DoModal()
{
    if (auto layer = GetWindowLayer()) {
        UPDialogEnd end;
        if (layer->RunUPDialog(*this, end))
            return end;
    }
    // No dialog to show: the worker runs alone, with nothing to report to.
    bool result = false;
    m_state->SetRunning(true);
    std::thread worker([this, &result] { result = m_worker(*m_state); });
    // The join also makes it sound to read `result` without a lock.
    worker.join();
    m_state->SetRunning(false);
    return result ? UPDialogEnd::Done : UPDialogEnd::Failed;
}
