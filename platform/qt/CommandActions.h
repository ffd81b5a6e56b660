// The Qt side of the numeric commands: one QAction per command id, triggering the router
// and showing the state its update handlers give (enabled, check, radio, text). The state
// is polled whenever the event loop goes idle and before a menu opens, as menus, toolbar
// buttons and accelerators all expect it current.
#pragma once

#include <map>

#include <QAction>
#include <QMenu>
#include <QObject>

#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"

class CommandActions : public QObject {
public:
    explicit CommandActions(CommandRouter& router, QObject* parent = nullptr);

    // The action of a command, made on first use (parented to this object).
    QAction* Action(unsigned id);
    QAction* FindAction(unsigned id) const;
    // Polls every action's state from the router.
    void UpdateAll();
    void Update(unsigned id);

    // Fills `into` from the menu tree: commands become the actions of their ids (their
    // caption becomes the action's text, the key text after a tab shown right-aligned),
    // pop-ups become sub-menus. The actions of a menu are polled before it opens.
    void FillMenu(QMenu* into, const CMenu& menu);
    // A new QMenu holding the tree.
    QMenu* BuildMenu(const CMenu& menu, QWidget* parent);
    // Replaces the menu bar's menus with the tree's top-level pop-ups.
    void FillMenuBar(class QMenuBar* bar, const CMenu& menu);

    CommandRouter& GetRouter() const { return m_router; }

private:
    void Apply(QAction* action, const CCmdUI& ui) const;

    CommandRouter& m_router;
    std::map<unsigned, QAction*> m_actions;
};

// A caption with "&" marks and an optional "\t" key text as a QAction text: Qt shows the
// part after a tab as the key text too, and marks mnemonics with "&" as well.
QString ActionText(const std::wstring& caption);
