// The undo or redo drop-down of the main toolbar: a frameless pop-up with the list of
// commands and the count of those that will run. A click runs up to the entry clicked; the
// arrow keys only move the selection, Enter runs up to it, Escape closes. It closes (hides)
// itself when it loses activation (a click elsewhere); running the commands also closes
// it. Its owner deletes it. Its logic is CmdListDropDown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/DocDialogs.h"
#include "core/ui/CmdListDropDown.h"
#include "platform/qt/DropDownPopup.h"

class CmdProcessor;

class CDlgCmdList : public DropDownPopup, public IDlgCmdList {
public:
    CDlgCmdList(CmdProcessor& processor, int commandId, CmdListHooks hooks, QWidget* parent = nullptr);
    // Closes without calling back: the owner is the one deleting it.
    ~CDlgCmdList() override;

    // Places the list with its top-left corner at (x, y) in screen coordinates, inside the
    // work area of the nearest screen, and shows it. False when there is no screen.
    bool ShowAt(int x, int y) override;

    const CmdListDropDown& GetLogic() const { return m_logic; }

protected:
    // Runs up to the selected entry, then closes.
    void Commit() override;

private:
    void UpdateCountText();

    CmdListDropDown m_logic;
    CmdListHooks m_hooks;
};
