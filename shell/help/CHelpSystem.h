// The help system: the provider of the pages and the help window. The window lives on the
// main thread and stands beside modal dialogs without an owner; requests reach it as queued
// calls, so a caller inside a dialog's event handling never re-enters it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "shell/help/HelpContentProvider.h"

class CDlgHelp;

class CHelpSystem {
public:
    // How ShowContextHelp reads its id.
    enum Kind { kContext = 1, kClose = 2, kContents = 3, kContextPopup = 4 };

    explicit CHelpSystem(std::wstring defaultTopic);
    ~CHelpSystem();
    CHelpSystem(const CHelpSystem&) = delete;
    CHelpSystem& operator=(const CHelpSystem&) = delete;

    // Null shows the page on display (or the contents when the window is new).
    bool ShowTopic(const wchar_t* topic);
    bool ShowDefaultTopic();
    bool SetTopicContent(const std::wstring& topic, const std::wstring& markdown);
    // Minimises the window.
    bool CloseHelp();
    // By kind: the topic of a help context (unknown ones give the contents), the contents,
    // or closing.
    bool ShowContextHelp(int kind, uint32_t context);

    HelpContentProvider& GetProvider() { return m_provider; }
    // The window, once a request made it; null after it was closed.
    CDlgHelp* GetDialog() const;
    // The window placement follows this one's monitor.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    // How links that leave the help are opened (the desktop's handler by default).
    void SetExternalOpener(std::function<bool(const std::wstring&)> opener) { m_opener = std::move(opener); }

private:
    void Post(std::function<void(CDlgHelp&)> call);
    CDlgHelp& EnsureDialog();

    HelpContentProvider m_provider;
    QPointer<CDlgHelp> m_dialog;
    QPointer<QWidget> m_owner;
    std::function<bool(const std::wstring&)> m_opener;
    // Lets queued calls see whether the system still exists.
    std::shared_ptr<CHelpSystem*> m_self;
};
