/*
 * Copies the new properties into the project on Do and the saved old ones on Undo, announcing each
 * change.
 */
#include "core/commands/CmdSetProj.h"

#include "core/services/UpdateCode.h"

CmdSetProj::CmdSetProj(const std::wstring& name, IDocView* view, ProjectData& project,
                       ProjectData* properties)
    : ViewCmd(name, view), m_project(project), m_new(properties)
{
    if (!m_new)
        m_kind = kNothingToDo;
}

bool CmdSetProj::Do()
{
    if (!m_new)
        return Finish(false, kDone);
    // Only the first Do saves the old properties; a redo keeps that copy.
    if (m_state == kNew)
        m_old.CopyProperties(m_project);
    m_project.CopyProperties(*m_new);
    Announce();
    return Finish(true, kDone);
}

bool CmdSetProj::Undo()
{
    m_project.CopyProperties(m_old);
    Announce();
    return Finish(true, kUndone);
}

void CmdSetProj::Announce()
{
    MetaItem item;
    item.SetProject(&m_project);
    // Qualified because this class's own Announce hides the inherited one.
    ViewCmd::Announce(UpdateCode::ProjectProperties, item);
    SetModified();
}
