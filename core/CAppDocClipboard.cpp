// The document's control interface where it needs the window system: the clipboard slots
// and the undo and redo drop-down, through the services the program installs.
#include <memory>

#include "core/CAppDoc.h"
#include "core/WaitCursor.h"

bool CAppDoc::CopyItems(const MetaItem& container, const IndexSet& indices)
{
    WaitCursor wait(GetFrame());
    auto clipboard = m_services.createClipboard ? m_services.createClipboard() : nullptr;
    return clipboard && clipboard->Copy(ItemSelection{container, indices});
}

bool CAppDoc::CopySelections(const ItemSelectionList& selections)
{
    WaitCursor wait(GetFrame());
    auto clipboard = m_services.createClipboard ? m_services.createClipboard() : nullptr;
    return clipboard && clipboard->CopySelections(selections);
}

bool CAppDoc::Paste(const MetaItem& target, int position)
{
    WaitCursor wait(GetFrame());
    auto clipboard = m_services.createClipboard ? m_services.createClipboard() : nullptr;
    return clipboard && clipboard->Paste(*this, target, position);
}

void CAppDoc::ShowCmdListDropDown(int commandId, int x, int y)
{
    if (m_cmdListOpen || !m_services.dialogs.cmdList)
        return;
    CmdListHooks hooks;
    hooks.onClose = [this] { m_cmdListOpen = false; };
    hooks.onBeforeRun = [this] {
        if (GetFrame())
            GetFrame()->RedrawNow();
    };
    hooks.onError = [this](const std::wstring& text) { MessageBox(text, BoxIcon::Warning); };
    // The list closed last goes only now: it may have closed from inside its own event.
    m_cmdList = m_services.dialogs.cmdList(m_cmdProcessor, commandId, std::move(hooks));
    m_cmdListOpen = m_cmdList && m_cmdList->ShowAt(x, y);
    if (!m_cmdListOpen)
        m_cmdList.reset();
}
