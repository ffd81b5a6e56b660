/*
 * Ties command ids to QActions that menus share. A triggered action goes to the router's Execute;
 * state comes back through a CCmdUI that the router's Update fills and Apply copies onto the
 * action. m_actions finds the action of an id again, while this object owns it as its QObject
 * parent.
 */
#include "platform/qt/CommandActions.h"

#include <QAbstractEventDispatcher>
#include <QMenuBar>
#include <QThread>

#include "platform/qt/MenuTree.h"
#include "platform/qt/QtText.h"

// The thread needs its event dispatcher by now, so the QApplication must come first; without one
// there is no idle polling, only the polls on creation and before a menu opens.
CommandActions::CommandActions(CommandRouter& router, QObject* parent) : QObject(parent), m_router(router)
{
    // Idle: the event loop is about to wait for more events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CommandActions::UpdateAll);
}

QAction* CommandActions::FindAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* CommandActions::Action(unsigned id)
{
    if (QAction* action = FindAction(id))
        return action;
    auto* action = new QAction(this);
    action->setData(id);
    // Keys reach commands through the accelerator table, never through Qt's shortcuts.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, id] { m_router.Execute(id); });
    // Entered before Update, which looks the action up by id and would otherwise do nothing.
    m_actions.emplace(id, action);
    Update(id);
    return action;
}

// Copies only what the handlers set; anything else keeps its earlier state. A check is applied
// after a radio mark, so it wins when both are given.
void CommandActions::Apply(QAction* action, const CCmdUI& ui) const
{
    if (ui.GetEnabled())
        action->setEnabled(*ui.GetEnabled());
    if (ui.GetRadio()) {
        action->setCheckable(true);
        action->setChecked(*ui.GetRadio());
    }
    if (ui.GetCheck()) {
        // 2 (indeterminate) shows as checked: a menu item has no third state.
        action->setCheckable(true);
        action->setChecked(*ui.GetCheck() != 0);
    }
    if (ui.GetText())
        action->setText(ActionText(*ui.GetText()));
}

void CommandActions::Update(unsigned id)
{
    QAction* action = FindAction(id);
    if (!action)
        return;
    CCmdUI ui(id);
    m_router.Update(ui);
    Apply(action, ui);
}

void CommandActions::UpdateAll()
{
    for (const auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        m_router.Update(ui);
        Apply(action, ui);
    }
}

void CommandActions::FillMenu(QMenu* into, const CMenu& menu)
{
    MenuTreeBuilder builder;
    builder.command = [this](QMenu*, const CMenu::Item& item) {
        QAction* action = Action(item.id);
        // The caption replaces any text a handler gave when the action was made; the poll before
        // the menu opens brings that text back. An id used in two menus has one action, so the
        // caption filled last stands.
        action->setText(ActionText(item.text));
        return action;
    };
    builder.filled = [this](QMenu* filled) {
        // With `this` as the context, the connection ends when either the menu or this object
        // goes.
        connect(filled, &QMenu::aboutToShow, this, [this, filled] {
            for (QAction* action : filled->actions())
                if (!action->menu() && !action->isSeparator())
                    Update(action->data().toUInt());
        });
    };
    builder.Fill(into, menu);
}

QMenu* CommandActions::BuildMenu(const CMenu& menu, QWidget* parent)
{
    auto* qmenu = new QMenu(parent);
    FillMenu(qmenu, menu);
    return qmenu;
}

void CommandActions::FillMenuBar(QMenuBar* bar, const CMenu& menu)
{
    // Command actions survive this, as they belong to this object and not to the bar.
    bar->clear();
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const CMenu::Item* item = menu.GetItem(pos);
        if (item->popup) {
            QMenu* sub = bar->addMenu(ActionText(item->text));
            FillMenu(sub, *item->popup);
        } else if (!item->separator) {
            bar->addAction(Action(item->id));
        }
    }
}

QString ActionText(const std::wstring& caption)
{
    return ToQString(caption);
}
