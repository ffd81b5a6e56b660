/*
 * Runs several commands as one, which succeed, undo and redo together. Add collects the parts
 * while the macro is new; Do then runs them in order and Undo reverts them in reverse. The state
 * picks the path: a first Do rolls back on failure, a redo does not, and a call that would repeat
 * the present state changes nothing.
 */
#include "core/CmdMacro.h"

CmdMacro::CmdMacro(const std::wstring& name) : Cmd(name)
{
    m_kind = kNothingToDo;
}

CmdMacro::~CmdMacro()
{
    Clear();
}

void CmdMacro::Add(std::unique_ptr<Cmd> owned)
{
    // A part added after the first run would be undone without ever having been done.
    if (!owned || owned->GetKind() == kNothingToDo || m_state != kNew)
        return;
    m_parts.push_back(std::move(owned));
    m_kind = kUndoable;
}

void CmdMacro::Clear()
{
    // Later parts may refer to what earlier ones made; let them go first.
    while (!m_parts.empty())
        m_parts.pop_back();
    m_kind = kNothingToDo;
    m_state = kNew;
    m_rolledBack = true;
}

bool CmdMacro::Do()
{
    if (m_state == kNew) {
        for (auto it = m_parts.begin(); it != m_parts.end();) {
            Cmd& part = **it;
            if (!part.Do()) {
                m_state = kFailed;
                // Roll back what was done, nearest first; the failing part undid itself.
                m_rolledBack = part.FailedCleanly();
                // The reverse iterator made from `it` starts at the part before it: when C of A,
                // B, C fails, B and then A are undone.
                for (auto back = std::make_reverse_iterator(it); back != m_parts.rend(); ++back) {
                    if (!(*back)->Undo()) {
                        m_rolledBack = false;
                        break;
                    }
                }
                return false;
            }
            // A part may find out while running that it changes nothing; Undo and redo must not
            // meet it.
            if (part.GetKind() == kNothingToDo) {
                it = m_parts.erase(it);
            } else {
                m_kind = kUndoable;
                ++it;
            }
        }
        m_state = kDone;
        return true;
    }
    if (m_state == kUndone) {
        for (auto& part : m_parts) {
            if (!part->Do()) {
                m_state = kFailed;
                return false;
            }
        }
        m_state = kDone;
        return true;
    }
    return m_state == kDone;
}

bool CmdMacro::Undo()
{
    if (m_state != kDone)
        return m_state == kUndone;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        if (!(*it)->Undo()) {
            m_state = kFailed;
            return false;
        }
    }
    m_state = kUndone;
    return true;
}
