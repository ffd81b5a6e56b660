// Dialog controls by the numeric ids the program's code names them with: a dialog built in
// code gives each control its id, and code that knows only the dialog and the id finds it.
#pragma once

#include <QWidget>

void SetControlId(QWidget* control, int id);
// 0 when the widget has no id.
int GetControlId(const QWidget* control);
// The dialog's descendant with that id; null when there is none.
QWidget* FindControl(QWidget* dialog, int id);
