/*
 * Copies widths between a Qt header and a plain vector, and runs a context menu from greying to
 * execution. The width helpers work by logical section index, so a vector read by one can be
 * handed to the other. The menu path sets the item states first, waits for the choice and then
 * passes it to the router.
 */
#include "views/detail/ListViewKit.h"

#include <QContextMenuEvent>
#include <QHeaderView>

#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/WindowHandle.h"

namespace views::detail {

namespace {

// Descends into submenus recursively. A popup entry is skipped after its own items are done, as it
// is not looked up as a command itself.
void ApplyStates(CMenu& menu, const CommandRouter& router)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* popup = menu.GetSubMenu(i)) {
            ApplyStates(*popup, router);
            continue;
        }
        const int id = menu.GetMenuItemID(i);
        // Items are enabled by position i, while the router is asked by id; ids of 0 or below are
        // left alone.
        if (id > 0)
            menu.EnableMenuItem(i, router.IsEnabled(static_cast<unsigned>(id)));
    }
}

} // namespace

std::vector<int> HeaderSectionWidths(const QHeaderView& header)
{
    std::vector<int> widths;
    for (int i = 0; i < header.count(); ++i)
        widths.push_back(header.sectionSize(i));
    return widths;
}

void ResizeHeaderSections(QHeaderView& header, const std::vector<int>& widths)
{
    for (int i = 0; i < header.count() && static_cast<size_t>(i) < widths.size(); ++i)
        header.resizeSection(i, widths[static_cast<size_t>(i)]);
}

void RunContextMenu(QWidget& view, QContextMenuEvent& event, IWindowLayer& layer, CMenu& menu,
                    CommandRouter& router)
{
    ApplyStates(menu, router);
    const QPoint at =
        event.reason() == QContextMenuEvent::Keyboard ? view.mapToGlobal(QPoint(0, 0)) : event.globalPos();
    const unsigned id = layer.TrackPopupMenu(menu, POINT{at.x(), at.y()}, HandleFromWidget(view.window()));
    event.accept();
    // An id of 0 means there is no command to run.
    if (id != 0)
        router.Execute(id);
}

} // namespace views::detail
