// A status bar of panes by command id, after the message pane: each pane has a width (from
// a sample text), a tooltip, a text and an icon. Its text comes from the update handler of
// its id: a disabled pane shows nothing.
#pragma once

#include <map>
#include <string>

#include <QIcon>
#include <QLabel>
#include <QStatusBar>

#include "platform/gui/CommandRouter.h"

class StatusPanes {
public:
    // Without `messagePane` the bar holds panes only (the first one that stretches fills it).
    explicit StatusPanes(QStatusBar* bar, bool messagePane = true);

    // `widthText` sizes the pane (its least width when it stretches).
    void AddPane(unsigned id, const std::wstring& widthText, const std::wstring& tooltip,
                 bool stretch = false);
    void SetPaneText(unsigned id, const std::wstring& text);
    std::wstring GetPaneText(unsigned id) const;
    void SetPaneWidth(unsigned id, int pixels);
    void SetPaneIcon(unsigned id, const QIcon& icon);
    QLabel* Pane(unsigned id) const;

    // The message pane (menu prompts, the idle text); nothing without one.
    void SetMessage(const std::wstring& text);
    std::wstring GetMessage() const;

    // Asks each pane's update handler for its state.
    void Update(const CommandRouter& router);

private:
    QStatusBar* m_bar;
    QLabel* m_message;
    std::map<unsigned, QLabel*> m_panes;
    std::map<unsigned, std::wstring> m_texts;
};
