// The window handles of the code below the GUI are widgets here.
#pragma once

#include <QWidget>

#include "platform/gui/WindowTypes.h"

inline QWidget* WidgetFromHandle(HWND window)
{
    return reinterpret_cast<QWidget*>(window);
}

inline HWND HandleFromWidget(QWidget* widget)
{
    return reinterpret_cast<HWND>(widget);
}
