// What the project tree and the point list widgets share: their header's widths, and the
// context menu run through the command router.
#pragma once

#include <vector>

class CMenu;
class CommandRouter;
class IWindowLayer;
class QContextMenuEvent;
class QHeaderView;
class QWidget;

namespace views::detail {

// The widths of the header's sections, in order.
std::vector<int> HeaderSectionWidths(const QHeaderView& header);
// Resizes the sections that have a width; the rest keep theirs.
void ResizeHeaderSections(QHeaderView& header, const std::vector<int>& widths);

// Greys each command the router would not run now, shows the menu (from the keyboard at
// the view's top-left corner), accepts the event and runs the chosen command.
void RunContextMenu(QWidget& view, QContextMenuEvent& event, IWindowLayer& layer, CMenu& menu,
                    CommandRouter& router);

} // namespace views::detail
