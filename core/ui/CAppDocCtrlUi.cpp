// The document's control interface where it needs the window layer: the clipboard slots
// and the undo and redo drop-down.
#include <memory>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"
#include "core/ui/CDlgCmdList.h"
#include "core/ui/ProjectClipboard.h"

bool CAppDoc::CopyItems(const MetaItem& container, const IndexSet& indices)
{
    WaitCursor wait(GetFrame());
    return ProjectClipboard().Copy(ItemSelection{container, indices});
}

bool CAppDoc::CopySelections(const ItemSelectionList& selections)
{
    WaitCursor wait(GetFrame());
    return ProjectClipboard().CopySelections(selections);
}

bool CAppDoc::Paste(const MetaItem& target, int position)
{
    WaitCursor wait(GetFrame());
    return ProjectClipboard().Paste(*this, target, position);
}

void CAppDoc::ShowCmdListDropDown(int commandId, int x, int y)
{
    // While m_cmdList holds a drop-down, a further request is ignored, so it is not replaced under
    // its own feet.
    if (m_cmdList)
        return;
    CDlgCmdList::Hooks hooks;
    hooks.onClose = [this] { (void)m_cmdList.release(); };
    // CDlgCmdList::Commit calls this after hiding itself, so the frame repaints the area the list
    // covered before a long command starts.
    hooks.onBeforeRun = [this] {
        if (GetFrame())
            GetFrame()->RedrawNow();
    };
    hooks.onError = [this](const std::wstring& text) { MessageBox(text, BoxIcon::Warning); };
    m_cmdList.reset(new CDlgCmdList(m_cmdProcessor, commandId, std::move(hooks)));
    // A list that could not be shown is deleted at once; left in m_cmdList, it would make the
    // check at the top turn down each later request.
    if (!m_cmdList->ShowAt(x, y))
        m_cmdList.reset();
}
