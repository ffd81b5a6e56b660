/*
 * Takes a snapshot of the undo or redo list when constructed, then runs the processor up to the
 * selected entry. Names and commands are stored in the same order, so one row number serves both.
 */
#include "core/ui/CmdListDropDown.h"

#include <iterator>

#include "core/CmdProcessor.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

// The count formats of undo and redo and the error format, one a line.
constexpr wchar_t kTexts[] = L"Undo %i command(s).\nRedo %i command(s).\nError in command '%s'.";

// Splits at line feeds and always returns at least one entry: "a\nb" gives "a" and "b", and a
// trailing line feed adds an empty last one.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

CmdListDropDown::CmdListDropDown(CmdProcessor& processor, int commandId)
    : m_processor(processor), m_undo(commandId == kCmdUndo)
{
    const std::vector<std::wstring> lines = Lines(kTexts);
    m_countFormat = lines[m_undo ? 0 : 1];
    m_errorFormat = lines[2];
    if (m_undo)
        m_processor.GetUndoList(m_commands);
    else
        m_processor.GetRedoList(m_commands);
    for (const Cmd* cmd : m_commands)
        m_names.push_back(cmd->GetName());
    // With an empty list row 0 is out of range, so the selection stays -1 and Run does nothing.
    Select(0);
}

void CmdListDropDown::Select(int row)
{
    if (row >= 0 && row < static_cast<int>(m_names.size()))
        m_selection = row;
}

std::wstring CmdListDropDown::GetCountText() const
{
    // Rows count from 0: row 2 gives 3, and no selection gives 0.
    return StrFormat(m_countFormat.c_str(), m_selection + 1);
}

bool CmdListDropDown::Run(std::wstring& error)
{
    error.clear();
    if (m_ran || m_selection < 0)
        return true;
    // Set before the commands run, so a failed run counts too and the snapshot is not used twice.
    m_ran = true;
    const Cmd* target = *std::next(m_commands.begin(), m_selection);
    const bool done = m_undo ? m_processor.UndoUntil(target) : m_processor.RedoUntil(target);
    if (!done) {
        const Cmd* failed = m_processor.GetFailedCommand();
        error = StrFormat(m_errorFormat.c_str(), failed ? failed->GetName().c_str() : L"");
    }
    return done;
}
