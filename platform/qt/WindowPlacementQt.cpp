/*
 * Converts a widget's show state and normal rectangle to a WINDOWPLACEMENT and back.
 */
#include "platform/qt/WindowPlacementQt.h"

void GetWindowPlacement(QWidget* window, WINDOWPLACEMENT& placement)
{
    placement = {};
    placement.length = sizeof(WINDOWPLACEMENT);
    // Tested first, so a window that carries both the maximised and the minimised state is
    // recorded as maximised.
    if (window->isMaximized())
        placement.showCmd = SW_SHOWMAXIMIZED;
    else if (window->isMinimized())
        placement.showCmd = SW_SHOWMINIMIZED;
    else
        placement.showCmd = SW_SHOWNORMAL;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    QRect normal = window->normalGeometry();
    if (!normal.isValid())
        normal = window->geometry();
    // Right and bottom lie just outside, unlike QRect::right(): x 100 and width 800 give 900, not
    // 899, and SetWindowPlacement subtracts back to 800.
    placement.rcNormalPosition = {normal.x(), normal.y(), normal.x() + normal.width(),
                                  normal.y() + normal.height()};
}

void SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& placement)
{
    const RECT& r = placement.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top)
        window->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Shown only after the geometry is set, so a maximised window has that rectangle to return to.
    switch (placement.showCmd) {
    case SW_SHOWMAXIMIZED:
        window->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        window->showMinimized();
        break;
    case SW_HIDE:
        window->hide();
        break;
    default:
        window->showNormal();
        break;
    }
}
