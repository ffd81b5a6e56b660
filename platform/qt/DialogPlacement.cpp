/*
 * Carries a dialog's rectangle between the widget and the placement store under the caller's key.
 * Either direction does nothing when the store has no function for it.
 */
#include "platform/qt/DialogPlacement.h"

#include <QWidget>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/WindowPlacementQt.h"

bool RestoreDialogPlacement(QWidget* dialog, std::wstring_view key, bool sizeOnly)
{
    WINDOWPLACEMENT placement;
    const PlacementStore store = GetPlacementStore();
    if (!store.load || !store.load(key, placement))
        return false;
    const RECT& r = placement.rcNormalPosition;
    // An empty or inverted rectangle counts as nothing kept, and the dialog's geometry is left
    // alone.
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    if (sizeOnly)
        dialog->resize(r.right - r.left, r.bottom - r.top);
    else
        dialog->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return true;
}

void KeepDialogPlacement(QWidget* dialog, std::wstring_view key)
{
    const PlacementStore store = GetPlacementStore();
    if (!store.save)
        return;
    WINDOWPLACEMENT placement;
    GetWindowPlacement(dialog, placement);
    store.save(key, placement);
}
