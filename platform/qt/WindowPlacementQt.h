// A window's placement in the numbers the settings store keeps ("WindowPos"): the show
// state and the rectangle of the window when neither minimised nor maximised (its client
// area, in desktop coordinates).
#pragma once

#include <QWidget>

#include "platform/gui/WindowTypes.h"

// Length 44, flags 0, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED or SW_SHOWNORMAL, the minimised
// and maximised positions -1, -1.
void GetWindowPlacement(QWidget* window, WINDOWPLACEMENT& placement);
// Gives the window the normal rectangle (when not empty) and shows it in the show state:
// maximised, minimised, hidden, or normal for every other value.
void SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& placement);
