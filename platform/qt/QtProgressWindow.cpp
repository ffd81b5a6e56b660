/*
 * Shows a progress dialog over an owner window and hands its Cancel and timer events to the
 * onCancel and onTimer callbacks. Create builds the dialog and Destroy deletes it; outside that
 * span the calls that act on the dialog do nothing. The owner and the dialog are held by QPointer,
 * which turns null when Qt deletes the widget. A resizable window loads its placement in Create
 * and saves it in Destroy, under the key given.
 */
#include "platform/qt/QtProgressWindow.h"

#include <algorithm>

#include <QApplication>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/ProgressLayout.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "platform/qt/WindowPlacementQt.h"

namespace {

// Closing the window (Esc, the title bar) is the Cancel button, and leaves it open: the
// operation ends it.
class CancelOnClose : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> onClose;

protected:
    // QDialog::reject is deliberately not called, since it would hide the dialog.
    void reject() override
    {
        if (onClose)
            onClose();
    }
};

// The window whose work the dialog shows: the owner given, unless a modal dialog above it
// started the work (the course wizard over the main window), whose Cancel would otherwise
// lie under it.
QWidget* StartingWindow(QWidget* owner)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!owner || !modal || modal == owner->window())
        return owner;
    // Climbs from one top-level window to the next through their parents. The modal dialog is
    // taken only if the owner's window is among them; an unrelated modal dialog leaves the given
    // owner in place.
    for (QWidget* above = modal->parentWidget(); above; above = above->window()->parentWidget())
        if (above->window() == owner->window())
            return modal;
    return owner;
}

} // namespace

QtProgressWindow::QtProgressWindow() = default;

QtProgressWindow::~QtProgressWindow()
{
    Destroy();
}

bool QtProgressWindow::Create(HWND owner, bool resizable, std::wstring_view placementKey)
{
    if (m_dialog)
        return false;
    m_owner = StartingWindow(WidgetFromHandle(owner));
    // A child window of its owner's: the window system keeps it above the owner, and a
    // click on the greyed owner brings it to the front.
    auto* dialog = new CancelOnClose(m_owner ? m_owner->window() : nullptr);
    // onCancel is looked up at the moment of the event, so it may be set or replaced after Create.
    dialog->onClose = [this] {
        if (onCancel)
            onCancel();
    };
    m_dialog = dialog;
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_dialog->setWindowModality(m_owner ? Qt::WindowModal : Qt::NonModal);
    ProgressLayout parts = BuildProgressLayout(m_dialog, QStringLiteral("&Cancel"), 3);
    m_text = parts.text;
    m_bar = parts.bar;
    m_bar->setTextVisible(false);
    m_cancel = parts.cancel;
    QObject::connect(m_cancel, &QPushButton::clicked, m_dialog, [this] {
        if (onCancel)
            onCancel();
    });
    m_timers = new WindowTimers(
        [this](unsigned id) {
            if (onTimer)
                onTimer(id);
        },
        m_dialog);
    m_dialog->adjustSize();
    // The laid-out size is the base for everything below: the minimum or fixed size, and the
    // centring.
    QSize size = m_dialog->sizeHint();
    if (resizable) {
        // Wider, never taller: the text keeps its three lines.
        m_dialog->setSizeGripEnabled(true);
        m_dialog->setMinimumSize(size);
        m_dialog->setMaximumHeight(size.height());
        // Only a resizable window sets the key; with an empty key nothing is loaded or saved.
        m_placementKey = placementKey;
        WINDOWPLACEMENT placement;
        PlacementStore store = GetPlacementStore();
        if (!m_placementKey.empty() && store.load && store.load(m_placementKey, placement)) {
            RECT r = placement.rcNormalPosition;
            // The saved width counts only above the minimum: with a hint of 300, a saved 260 opens
            // at 300 and a saved 420 at 420. The saved height is ignored. Returning here skips the
            // centring, which would undo the restored position.
            m_dialog->setGeometry(r.left, r.top, std::max(size.width(), r.right - r.left), size.height());
            return true;
        }
    } else {
        m_dialog->setFixedSize(size);
    }
    if (m_owner) {
        QRect over = m_owner->window()->geometry();
        // Half the size is taken off the owner's centre: a 300 by 100 dialog over a centre of
        // (500, 400) is placed at (350, 350).
        m_dialog->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    return true;
}

// The placement must be read while the dialog still exists. A second call returns at once, so the
// destructor may follow an explicit Destroy.
void QtProgressWindow::Destroy()
{
    if (!m_dialog)
        return;
    if (!m_placementKey.empty()) {
        PlacementStore store = GetPlacementStore();
        if (store.save) {
            WINDOWPLACEMENT placement;
            GetWindowPlacement(m_dialog, placement);
            store.save(m_placementKey, placement);
        }
    }
    // Override cursors belong to the whole application, so one left set would outlast this window.
    SetWaitCursor(false);
    delete m_dialog;
    m_dialog = nullptr;
    m_text = nullptr;
    m_bar = nullptr;
    m_cancel = nullptr;
    m_timers = nullptr;
}

void QtProgressWindow::SetCaption(std::wstring_view caption)
{
    if (m_dialog)
        m_dialog->setWindowTitle(ToQString(caption));
}

void QtProgressWindow::SetMessage(std::wstring_view text)
{
    if (m_text)
        m_text->setText(ToQString(text));
}

int QtProgressWindow::GetBarPos() const
{
    return m_pos;
}

// The position is recorded even when the bar can't show it; a maximum of 0 means the marquee is
// running.
void QtProgressWindow::SetBarPos(int pos)
{
    m_pos = pos;
    if (m_bar && m_bar->maximum() > 0)
        m_bar->setValue(pos);
}

// Matches the 0..100 range that SetMarquee restores and that a new QProgressBar starts with.
int QtProgressWindow::GetBarUpper() const
{
    return 100;
}

void QtProgressWindow::SetMarquee(bool on)
{
    if (!m_bar)
        return;
    // A range of 0..0 makes Qt's bar run as a busy indicator.
    m_bar->setRange(0, on ? 0 : 100);
    // Brings back a position set meanwhile: after SetBarPos(40) during the marquee, the bar now
    // shows 40.
    if (!on)
        m_bar->setValue(m_pos);
}

void QtProgressWindow::Show(bool show)
{
    if (m_dialog)
        m_dialog->setVisible(show);
}

void QtProgressWindow::Enable(bool enable)
{
    if (m_dialog)
        m_dialog->setEnabled(enable);
}

bool QtProgressWindow::IsActive() const
{
    return m_dialog && m_dialog->isActiveWindow();
}

void QtProgressWindow::Activate()
{
    if (m_dialog)
        m_dialog->activateWindow();
}

bool QtProgressWindow::IsOwnerEnabled() const
{
    return m_owner && m_owner->window()->isEnabled();
}

void QtProgressWindow::EnableOwner(bool enable)
{
    if (m_owner)
        m_owner->window()->setEnabled(enable);
}

bool QtProgressWindow::IsOwnerActive() const
{
    return m_owner && m_owner->window()->isActiveWindow();
}

void QtProgressWindow::ActivateOwner()
{
    if (m_owner)
        m_owner->window()->activateWindow();
}

void QtProgressWindow::SetTimer(unsigned id, unsigned ms)
{
    if (m_timers)
        m_timers->SetTimer(id, ms);
}

void QtProgressWindow::KillTimer(unsigned id)
{
    if (m_timers && m_dialog)
        m_timers->KillTimer(id);
}

// Lets clicks on Cancel, timers and repaints through while the operation occupies this thread.
void QtProgressWindow::ProcessEvents()
{
    QApplication::processEvents();
}

void QtProgressWindow::SetWaitCursor(bool on)
{
    // Qt stacks override cursors, so acting on changes alone keeps one restore for each set,
    // however often the same value is passed.
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
