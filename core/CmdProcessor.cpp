/*
 * Keeps done commands in one list and undone ones in another, and moves an entry from back to back
 * on undo and redo. Submit runs a command, drops what could be redone and appends it. Markers
 * travel between the lists with the commands, so the saved state is found again after undo and
 * redo. A failed undo or redo empties both lists, while the failed command stays apart for the
 * caller to name.
 */
#include "core/CmdProcessor.h"

#include <algorithm>

#include "platform/PageMemory.h"

CmdProcessor::CmdProcessor()
{
    Clear();
}

CmdProcessor::~CmdProcessor()
{
    Clear();
}

void CmdProcessor::Clear()
{
    m_failed.reset();
    DropHistory();
    m_undo.push_back(Entry{nullptr, kHistoryStart});
    // The history is cleared when a project is closed or replaced, after the project: the
    // spare pages its items and their history leave go back to the system.
    PageMemory::ReleaseSpares();
}

void CmdProcessor::DropHistory()
{
    // Newest first: a later command may refer to what an earlier one made.
    while (!m_redo.empty())
        m_redo.pop_front();
    while (!m_undo.empty())
        m_undo.pop_back();
}

bool CmdProcessor::HasCommand(const List& list)
{
    return std::any_of(list.begin(), list.end(), [](const Entry& e) { return e.cmd != nullptr; });
}

bool CmdProcessor::Submit(std::unique_ptr<Cmd> cmd, int marker)
{
    m_failed.reset();
    if (!cmd)
        return false;
    if (cmd->GetKind() != Cmd::kNothingToDo && !cmd->Do()) {
        if (!cmd->FailedCleanly())
            DropHistory();
        m_failed = std::move(cmd);
        return false;
    }
    // Asked again, because Do may have found nothing to do; then the redo list survives.
    if (cmd->GetKind() != Cmd::kNothingToDo) {
        m_redo.clear();
        m_undo.push_back(Entry{std::move(cmd), kNoMarker});
    }
    if (marker != kNoMarker)
        SetMarker(marker);
    return true;
}

bool CmdProcessor::Undo()
{
    m_failed.reset();
    // Markers alone would send the loop below past the front of the list.
    if (!HasCommand(m_undo))
        return false;
    // Markers above the command go first and so keep their place: [start, A, saved] leaves [start]
    // here and [saved, A] to redo, and Redo restores [start, A, saved].
    while (!m_undo.back().cmd) {
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    Entry entry = std::move(m_undo.back());
    m_undo.pop_back();
    if (!entry.cmd->Undo()) {
        // Moved out before the history is dropped, so GetFailedCommand can still return it.
        m_failed = std::move(entry.cmd);
        DropHistory();
        return false;
    }
    m_redo.push_back(std::move(entry));
    return true;
}

bool CmdProcessor::Redo()
{
    m_failed.reset();
    while (!m_redo.empty() && !m_redo.back().cmd) {
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
    }
    if (m_redo.empty())
        return false;
    Entry entry = std::move(m_redo.back());
    m_redo.pop_back();
    if (!entry.cmd->Do()) {
        m_failed = std::move(entry.cmd);
        DropHistory();
        return false;
    }
    m_undo.push_back(std::move(entry));
    while (!m_redo.empty() && !m_redo.back().cmd) {
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
    }
    return true;
}

bool CmdProcessor::UndoUntil(const Cmd* target)
{
    // With a target that is not in the undo list, this undoes until nothing is left or an undo
    // fails, then returns false.
    for (;;) {
        if (!Undo())
            return false;
        if (!m_redo.empty() && m_redo.back().cmd.get() == target)
            return true;
    }
}

bool CmdProcessor::RedoUntil(const Cmd* target)
{
    for (;;) {
        if (!Redo())
            return false;
        // Redo leaves the markers that followed the command on top of it.
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
            if (it->cmd) {
                if (it->cmd.get() == target)
                    return true;
                break;
            }
        }
    }
}

bool CmdProcessor::CanRedo() const
{
    return HasCommand(m_redo);
}

bool CmdProcessor::CanUndo() const
{
    return HasCommand(m_undo);
}

bool CmdProcessor::HasChangesSinceMarker() const
{
    // An empty list follows from a history dropped after a failure; the project then counts as
    // changed.
    return m_undo.empty() || m_undo.back().cmd != nullptr;
}

int CmdProcessor::ListCommands(const List& list, std::list<Cmd*>& out)
{
    out.clear();
    for (const Entry& e : list) {
        if (e.cmd)
            out.push_front(e.cmd.get());
    }
    return static_cast<int>(out.size());
}

int CmdProcessor::GetUndoList(std::list<Cmd*>& out) const
{
    return ListCommands(m_undo, out);
}

int CmdProcessor::GetRedoList(std::list<Cmd*>& out) const
{
    return ListCommands(m_redo, out);
}

void CmdProcessor::EraseSavedMarkers(List& list)
{
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (it->marker == kHistoryStart)
            break;
        // erase returns the entry after the erased one, so the next step back lands on the one
        // before it.
        if (it->marker == kSavedState)
            it = list.erase(it);
    }
}

void CmdProcessor::SetMarker(int marker)
{
    if (marker == kHistoryStart) {
        if (m_undo.empty() || m_undo.back().marker != kHistoryStart)
            m_undo.push_back(Entry{nullptr, kHistoryStart});
    } else if (marker == kSavedState) {
        // Both lists are searched, since an undo past the saved state has moved its marker to the
        // redo list.
        EraseSavedMarkers(m_undo);
        EraseSavedMarkers(m_redo);
        m_undo.push_back(Entry{nullptr, kSavedState});
    }
}
