// What the undo and redo drop-down of the main toolbar does, without its window: the
// commands it lists (newest first to undo, next first to redo), the count text of the
// selected entry and running every command up to the chosen one.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "resources/CommandIds.h"

class Cmd;
class CmdProcessor;

class CmdListDropDown {
public:
    // Lists the processor's undo list for kCmdUndo, its redo list for any other id, and selects
    // the first entry. The processor must outlive the list; it runs at most once.
    CmdListDropDown(CmdProcessor& processor, int commandId);

    bool IsUndo() const { return m_undo; }
    // The captions in list order.
    const std::vector<std::wstring>& GetNames() const { return m_names; }
    int GetSelection() const { return m_selection; }
    // Moves the selection; a row out of range leaves it.
    void Select(int row);
    // "Undo 3 command(s)." for the third entry selected: how many commands will run.
    std::wstring GetCountText() const;

    // Undoes (redoes) every command up to the selected one. True when nothing is selected
    // or all ran; false with `error` ("Error in command '...'.") naming the failing one.
    bool Run(std::wstring& error);
    bool HasRun() const { return m_ran; }

private:
    CmdProcessor& m_processor;
    bool m_undo;
    std::list<Cmd*> m_commands; // owned by the processor
    std::vector<std::wstring> m_names;
    std::wstring m_countFormat;
    std::wstring m_errorFormat;
    int m_selection = -1;
    bool m_ran = false;
};
