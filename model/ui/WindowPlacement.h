// Window placements as the settings store keeps them under "WindowPos" keys: the ten numbers
// of a WINDOWPLACEMENT, "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom".
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/WindowTypes.h"

std::wstring FormatWindowPlacement(const WINDOWPLACEMENT& placement);
// True when the text is not empty and ten numbers read ("%u,%u,%d,..." as scanf reads it:
// blanks before a number are skipped, commas must follow directly, the rest of the text
// after the tenth is ignored); the length field is then 44.
bool ParseWindowPlacement(std::wstring_view text, WINDOWPLACEMENT& placement);

// When the window lies on no monitor, centres it on the work area of its parent's monitor
// (the main window's without a parent) and keeps it inside. Nothing without a window layer.
void FitWindowToMonitor(HWND window);
