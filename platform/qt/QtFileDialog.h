// The file dialog behind the program's file prompt: Qt's own dialog (not the desktop's),
// which can carry a Help button and behaves the same on every desktop.
#pragma once

#include <string_view>

#include <QStringList>

#include "platform/gui/WindowLayer.h"

// The dialog's filter text as Qt's name filters: "Maps (*.img)|*.img;*.IMG|" becomes
// "Maps (*.img *.IMG)"; "*.*", which means every file where it comes from, becomes "*".
QStringList NameFiltersFromFilterText(std::wstring_view filter);

FileDialogAnswer RunQtFileDialog(const FileDialogRequest& request);
