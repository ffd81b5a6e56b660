#include "platform/qt/QtUPDialog.h"

#include <chrono>
#include <thread>

#include <QPointer>

#include "platform/qt/ProgressLayout.h"
#include "platform/qt/QtText.h"

namespace {

// What the worker thread and the dialog share: the worker's result, readable once it is
// done. Owned jointly, so a worker outliving the dialog writes into live memory.
struct Outcome {
    std::atomic<bool> done{false};
    std::atomic<bool> result{false};
};

} // namespace

QtUPDialog::QtUPDialog(CUPDialog& kit, QWidget* parent) : QDialog(parent), m_kit(kit)
{
    setWindowTitle(ToQString(kit.m_caption));
    setModal(true);
    ProgressLayout parts = BuildProgressLayout(this, QStringLiteral("Cancel"), 2);
    m_text = parts.text;
    m_bar = parts.bar;
    m_cancel = parts.cancel;
    m_cancel->setVisible(kit.m_allowCancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    setFixedSize(sizeHint());
}

void QtUPDialog::reject()
{
    if (m_kit.m_allowCancel)
        OnCancel();
}

void QtUPDialog::OnCancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    const std::shared_ptr<UPDialogState>& state = m_kit.GetState();
    state->Cancel();
    m_cancel->setEnabled(false);
    for (int wait = 0; wait < 2 && state->IsRunning(); ++wait) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCancelWaitMs);
        while (state->IsRunning() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done(QDialog::Rejected);
}

UPDialogEnd QtUPDialog::Run()
{
    std::shared_ptr<UPDialogState> state = m_kit.GetState();
    auto outcome = std::make_shared<Outcome>();
    QPointer<QtUPDialog> self(this);
    state->AttachWindow([self](unsigned message, int percent, const std::wstring& text) {
        // Runs on the worker thread: the copies travel to the dialog's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, message, percent, text] {
                if (!self)
                    return;
                if (message == 0 && !self->m_cancelled)
                    self->done(QDialog::Accepted);
                else if (message == kUPDialogSetText)
                    self->m_text->setText(ToQString(text));
                else if (message == kUPDialogSetPercent && percent < 0)
                    self->m_bar->setRange(0, 0); // no total known: busy
                else if (message == kUPDialogSetPercent) {
                    self->m_bar->setRange(0, 100);
                    self->m_bar->setValue(percent);
                }
            },
            Qt::QueuedConnection);
    });
    state->SetRunning(true);
    UPDialogWorker worker = m_kit.m_worker; // the thread keeps its own copy
    // The thread touches the dialog only through the state's sink, which the dialog
    // detaches before it goes.
    std::thread thread([worker, state, outcome] {
        bool result = worker(*state);
        outcome->result.store(result);
        outcome->done.store(true);
        state->SetRunning(false);
        state->NotifyFinished();
    });
    exec();
    state->DetachWindow();
    if (outcome->done.load()) {
        thread.join();
    } else {
        // Never terminated: it ends on its own, holding what it shares.
        thread.detach();
    }
    if (m_cancelled)
        return UPDialogEnd::Cancelled;
    return outcome->result.load() ? UPDialogEnd::Done : UPDialogEnd::Failed;
}
