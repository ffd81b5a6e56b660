/*
 * Carries a dialog's geometry between its window and the installed placement store, which is
 * fetched anew on each call and may lack either function.
 */
#include "garmin/ui/detail/Placement.h"

#include <QWidget>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/WindowPlacementQt.h"

namespace garmin::ui::detail {

void RestorePlacement(QWidget* dialog, std::wstring_view key)
{
    WINDOWPLACEMENT placement;
    const PlacementStore store = GetPlacementStore();
    if (store.load && store.load(key, placement)) {
        const RECT& r = placement.rcNormalPosition;
        // An empty or inverted rectangle is passed over, and the dialog goes on to the monitor
        // check with its present geometry.
        if (r.right > r.left && r.bottom > r.top)
            dialog->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    FitWindowToMonitor(dialog);
}

void KeepPlacement(QWidget* dialog, std::wstring_view key)
{
    const PlacementStore store = GetPlacementStore();
    if (!store.save)
        return;
    WINDOWPLACEMENT placement;
    GetWindowPlacement(dialog, placement);
    store.save(key, placement);
}

} // namespace garmin::ui::detail
