/*
 * Copies the source element into the values to be set, provided the kinds match and the target has
 * an element at the index.
 */
#include "core/commands/CmdSetItem.h"

#include "core/commands/MoveElements.h"

CmdSetItem::CmdSetItem(const std::wstring& name, IDocView* view, const MetaItem& container, int index,
                       const MetaItem& source, int sourceIndex)
    : SetElementsCmd(name, view, container, IndexSet(index))
{
    if (container.GetKind() == source.GetKind() && HoldsIndices(container, m_indices))
        CopyElements(m_values, source, IndexSet(sourceIndex));
}
