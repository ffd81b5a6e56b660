/*
 * Keeps a control's number in a dynamic property on the widget itself, so a search compares that
 * property on each descendant of the dialog.
 */
#include "platform/qt/ControlId.h"

#include <QVariant>

namespace {

constexpr const char kProperty[] = "lvControlId";

} // namespace

void SetControlId(QWidget* control, int id)
{
    control->setProperty(kProperty, id);
}

int GetControlId(const QWidget* control)
{
    // An unset property gives an invalid QVariant, which toInt() turns into 0.
    return control->property(kProperty).toInt();
}

QWidget* FindControl(QWidget* dialog, int id)
{
    if (!dialog)
        return nullptr;
    const QList<QWidget*> children = dialog->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (GetControlId(child) == id)
            return child;
    return nullptr;
}
