#include "platform/qt/DialogModality.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

DialogModality::DialogModality()
{
    qApp->installEventFilter(this);
}

DialogModality::~DialogModality()
{
    qApp->removeEventFilter(this);
}

bool DialogModality::eventFilter(QObject* watched, QEvent* event)
{
    // QDialog::exec() makes a dialog modal to the whole program unless its modality was set
    // before; it is narrowed here, as the dialog shows and before its native window does.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowModality() != Qt::ApplicationModal)
        return false;
    QWindow* owner = nullptr;
    if (QWidget* parent = widget->parentWidget())
        owner = parent->window()->windowHandle();
    else if (QWidget* active = QApplication::activeWindow(); active && active != widget)
        owner = active->windowHandle();
    if (!owner)
        return false;
    // Cleared first: setting the attribute it already has would not reach the native window.
    widget->setAttribute(Qt::WA_ShowModal, false);
    widget->setWindowModality(Qt::WindowModal);
    if (QWindow* window = widget->windowHandle(); window && !widget->parentWidget())
        window->setTransientParent(owner);
    return false;
}
