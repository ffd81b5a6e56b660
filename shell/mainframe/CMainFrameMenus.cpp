/*
 * Builds the menu bar from the menu held in m_menu and keeps the recent-file entries and command
 * states current. Each rebuild looks up the recent-file popup again; filling and enabling then
 * work on the popup found, and do nothing when there is none. Whether a command is enabled or
 * checked is asked of m_router.
 */
#include "shell/mainframe/CMainFrame.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "model/settings/ShortcutTable.h"
#include "platform/gui/Menu.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"

void CMainFrame::BuildMenuBar()
{
    m_actions->FillMenuBar(menuBar(), *m_menu);
    m_recentMenu = nullptr;
    // Depth-first search for the popup whose first item is a plain entry carrying kCmdRecentFile;
    // the first match ends it.
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        if (!actions.isEmpty() && !actions.front()->menu() &&
            actions.front()->data().toUInt() == kCmdRecentFile) {
            m_recentMenu = menu;
            return;
        }
        for (QAction* action : actions) {
            if (action->menu() && !m_recentMenu)
                find(action->menu());
        }
    };
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() && !m_recentMenu) {
            find(top->menu());
            // The parent's opening refreshes the popup's enabled state: a disabled popup can't be
            // opened, so its own aboutToShow would never do it.
            if (m_recentMenu)
                connect(top->menu(), &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentPopup);
        }
    }
    if (m_recentMenu) {
        connect(m_recentMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
        FillRecentMenu();
    }
}

void CMainFrame::FillRecentMenu()
{
    if (!m_recentMenu)
        return;
    for (QAction* action : m_recentMenu->actions()) {
        const unsigned id = action->data().toUInt();
        if (!action->menu() && id >= kCmdRecentFile && id < kCmdRecentFile + kRecentFileIds)
            m_recentMenu->removeAction(action);
    }
    int count = m_hooks.recentFileCount ? m_hooks.recentFileCount() : 0;
    // Keeps at least one entry: with no hook or no files, 0 becomes 1, so kCmdRecentFile stays in
    // the popup.
    count = std::clamp(count, 1, static_cast<int>(kRecentFileIds));
    // Taken after the removal. Inserting each entry before this same item keeps them in ascending
    // order at the top; null appends them.
    QAction* before = m_recentMenu->actions().isEmpty() ? nullptr : m_recentMenu->actions().front();
    for (int i = 0; i < count; ++i) {
        QAction* action = m_actions->Action(kCmdRecentFile + static_cast<unsigned>(i));
        m_recentMenu->insertAction(before, action);
        m_actions->Update(kCmdRecentFile + static_cast<unsigned>(i));
    }
    UpdateRecentPopup();
}

void CMainFrame::UpdateRecentPopup()
{
    if (m_recentMenu)
        m_recentMenu->menuAction()->setEnabled(m_router.IsEnabled(kCmdRecentFile));
}

bool CMainFrame::UpdateMenuTexts(const ShortcutTable& shortcuts)
{
    // A failed load returns before m_menu is touched, so the present bar stays.
    MenuPtr menu = LoadMenuResource(kMainMenu);
    if (!menu)
        return false;
    shortcuts.UpdateMenuTexts(*menu);
    m_menu = menu;
    BuildMenuBar();
    UpdateToolTips();
    return true;
}

void CMainFrame::SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table)
{
    m_keys->SetAcceleratorTable(std::move(table));
}

void CMainFrame::UpdateMenuStates(CMenu& menu)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (CMenu* popup = menu.GetSubMenu(pos)) {
            UpdateMenuStates(*popup);
            continue;
        }
        const int id = menu.GetMenuItemID(pos);
        if (id <= 0)
            continue;
        CCmdUI ui(static_cast<unsigned>(id));
        m_router.Update(ui);
        // A command left without an enabled state is disabled; below, a check state wins over a
        // radio state.
        menu.EnableMenuItem(pos, ui.GetEnabled().value_or(false));
        if (ui.GetCheck())
            menu.CheckMenuItem(pos, *ui.GetCheck() != 0);
        else if (ui.GetRadio())
            menu.CheckMenuItem(pos, *ui.GetRadio());
    }
}
