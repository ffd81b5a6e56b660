#include "core/commands/CmdSetItem.h"

#include "core/UpdateCodes.h"
#include "core/commands/ElementCopies.h"
#include "core/commands/MoveElements.h"

CmdSetItem::CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
                       const MetaItem& source, int sourceIndex)
    : ViewCmd(name, view), m_container(container), m_index(index), m_source(source),
      m_sourceIndex(sourceIndex)
{
    if (container.GetKind() == source.GetKind() && HoldsIndices(container, IndexSet(index)))
        CopyElements(m_values, source, IndexSet(sourceIndex));
}

bool CmdSetItem::Do()
{
    if (m_state == kDone)
        return true;
    return Finish(Exchange(), kDone);
}

bool CmdSetItem::Undo()
{
    if (m_state != kDone)
        return m_state == kUndone;
    return Finish(Exchange(), kUndone);
}

bool CmdSetItem::Exchange()
{
    const IndexSet changed(m_index);
    if (!ExchangeElements(m_container, changed, m_values.GetItem()))
        return false;
    Announce(kUpdateChanged, m_container, changed);
    SetModified();
    return true;
}
