/*
 * Turns an F1 press that a window leaves unanswered into a help topic. Context ids sit in a
 * dynamic property on the widgets. The application-wide filter first lets the window handle the
 * press, then looks for an id from the focus widget outwards and shows that topic.
 */
#include "platform/qt/DialogHelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QVariant>
#include <QWidget>

#include "platform/gui/HelpContext.h"

namespace {

constexpr char kHelpContextProperty[] = "lvHelpContext";

} // namespace

void SetHelpContext(QWidget* widget, uint32_t context)
{
    widget->setProperty(kHelpContextProperty, QVariant::fromValue(context));
}

uint32_t HelpContextAt(const QWidget* widget)
{
    // The walk ends after the window itself, so a dialog without an id does not take the one of
    // its owner.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant context = w->property(kHelpContextProperty);
        if (context.isValid())
            return context.value<uint32_t>();
    }
    return 0;
}

DialogHelpKey::DialogHelpKey()
{
    qApp->installEventFilter(this);
}

DialogHelpKey::~DialogHelpKey()
{
    qApp->removeEventFilter(this);
}

bool DialogHelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (m_inWindow || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* window = qobject_cast<QWidget*>(watched);
    // Only where the press ends: at the window, after every widget inside passed it on.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !window ||
        !window->isWindow() || qobject_cast<QMainWindow*>(window))
        return false;
    // A window that answers F1 itself (a sheet asking for its page's topic) keeps it.
    key->accept();
    m_inWindow = true;
    // The press goes in accepted, and QWidget's default handler ignores it, which is how an
    // unanswered key shows below. The cast is needed because QWidget::event() is protected while
    // QObject's is public.
    static_cast<QObject*>(window)->event(key);
    m_inWindow = false;
    if (!key->isAccepted()) {
        QWidget* focus = QApplication::focusWidget();
        ShowHelpTopic(HelpContextAt(focus && focus->window() == window ? focus : window));
        key->accept();
    }
    return true;
}
