// Monitors (Qt's screens) and their work areas, in the desktop's pixel coordinates, and
// moving windows onto them.
#pragma once

#include <QWidget>

#include "platform/gui/WindowTypes.h"

struct MonitorInfo {
    RECT monitor;  // the whole screen
    RECT workArea; // without the desktop's panels
};

// The monitor the rectangle overlaps most, else the one closest to it; false when there
// is no screen at all.
bool MonitorFromRect(const RECT& rect, MonitorInfo& info);
// The monitor a window is on (its parent's for a window not shown yet).
bool MonitorFromWindow(QWidget* window, MonitorInfo& info);
// Whether the rectangle overlaps any monitor.
bool IsRectOnAnyMonitor(const RECT& rect);

// The rectangle centred on the work area, then moved (never resized) so that it lies inside
// it; one larger than the work area gets the work area's top-left corner.
RECT FitRectToWorkArea(const RECT& rect, const RECT& workArea);

// When the widget's window lies on no monitor, moves it by FitRectToWorkArea onto the work
// area of its parent's monitor, or the main window's when it has no parent (the primary
// screen's without a main window).
void FitWindowToMonitor(QWidget* widget);

// The frame rectangle of the widget's window, in desktop coordinates.
RECT WindowRect(QWidget* widget);
