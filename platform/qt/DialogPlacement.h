// Dialogs that keep their place (or only their size) in the settings store under a key,
// through the placement store the program installs; without one nothing is kept.
#pragma once

#include <string_view>

class QWidget;

// Puts the dialog where it was kept (with `sizeOnly`, gives it the kept size alone); false
// when nothing was kept.
bool RestoreDialogPlacement(QWidget* dialog, std::wstring_view key, bool sizeOnly);
void KeepDialogPlacement(QWidget* dialog, std::wstring_view key);
