// The Garmin tools' dialogs keep their place in the settings store under their section,
// through the placement store the program installs; without one nothing is kept.
#pragma once

#include <string_view>

class QWidget;

namespace garmin::ui::detail {

// Puts the dialog where it was kept, then onto a monitor should it lie on none.
void RestorePlacement(QWidget* dialog, std::wstring_view key);
void KeepPlacement(QWidget* dialog, std::wstring_view key);

} // namespace garmin::ui::detail
