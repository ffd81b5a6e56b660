#include "core/commands/CmdSetItem.h"

#include "core/UpdateCodes.h"
#include "core/commands/ElementCopies.h"

CmdSetItem::CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
                       const MetaItem& source, int sourceIndex)
    : ViewCmd(name, view), m_container(container), m_index(index), m_source(source),
      m_sourceIndex(sourceIndex)
{
    if (container.GetKind() != source.GetKind())
        return;
    if (!CopyElements(m_old, container, IndexSet(index)) ||
        !CopyElements(m_new, source, IndexSet(sourceIndex)))
        m_old.FreeOwned();
}

bool CmdSetItem::Apply(const MetaItemCopy& values)
{
    const IndexSet changed(m_index);
    if (!AssignElements(m_container, changed, values.GetItem()))
        return false;
    Announce(kUpdateChanged, m_container, changed);
    SetModified();
    return true;
}
