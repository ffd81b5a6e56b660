/*
 * Walks a menu tree in item order and builds the matching QMenus by recursion. A command item for
 * which the callback returns null is left out.
 */
#include "platform/qt/MenuTree.h"

#include "platform/qt/QtText.h"

void MenuTreeBuilder::Fill(QMenu* into, const CMenu& menu) const
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const CMenu::Item* item = menu.GetItem(pos);
        if (item->separator) {
            into->addSeparator();
        } else if (item->popup) {
            QMenu* sub = into->addMenu(ToQString(item->text));
            sub->setEnabled(!(item->state & (MF_GRAYED | MF_DISABLED)));
            Fill(sub, *item->popup);
        } else if (QAction* action = command(into, *item)) {
            into->addAction(action);
        }
    }
    // Runs after the loop, so a sub-menu is reported from its own Fill before the menu that holds
    // it.
    if (filled)
        filled(into);
}
