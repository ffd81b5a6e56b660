// The undo or redo drop-down of the main toolbar: a frameless pop-up with the list of
// commands and the count of those that will run. A click runs up to the entry clicked; the
// arrow keys only move the selection, Enter runs up to it, Escape closes. It closes itself
// when it loses activation (a click elsewhere) and deletes itself once closed; running the
// commands also closes it. Its logic is CmdListDropDown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "core/ui/CmdListDropDown.h"

class QLabel;
class QListWidget;
class CmdProcessor;

class CDlgCmdList : public QWidget {
public:
    // `onClose` runs once when the list closes (the owner clears its pointer there);
    // `onBeforeRun` runs after the list is hidden and before the commands run (the main
    // window repaints there); `onError` shows the failure text.
    struct Hooks {
        std::function<void()> onClose;
        std::function<void()> onBeforeRun;
        std::function<void(const std::wstring&)> onError;
    };

    CDlgCmdList(CmdProcessor& processor, int commandId, Hooks hooks, QWidget* parent = nullptr);
    ~CDlgCmdList() override;

    // Places the list with its top-left corner at (x, y) in screen coordinates, inside the
    // work area of the nearest screen, and shows it. False when there is no screen.
    bool ShowAt(int x, int y);
    // Forgets the owner (it is going away) and closes.
    void Detach();

    const CmdListDropDown& GetLogic() const { return m_logic; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs up to the selected entry, then closes.
    void RunSelected();
    void UpdateCountText();

    CmdListDropDown m_logic;
    Hooks m_hooks;
    QListWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    bool m_wasActive = false;
};
