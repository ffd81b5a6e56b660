/*
 * Copies chosen elements into a detached holder and swaps them with those in place. SetElementsCmd
 * uses that one swap for both directions, so its state has to tell whether the held values are the
 * new or the old ones.
 */
#include "core/commands/ElementCopies.h"

#include <utility>

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"

bool CopyElements(MetaItemCopy& holder, const MetaItem& container, const IndexSet& indices)
{
    holder.FreeOwned();
    if (!HoldsIndices(container, indices))
        return false;
    holder.CreateEmpty(container);
    return ForElementArrays(holder.GetItem(), container, [&](auto* to, const auto* from) {
        to->CopyFrom(*from, indices, 0);
        return true;
    });
}

bool ExchangeElements(const MetaItem& container, const IndexSet& indices, const MetaItem& holder)
{
    if (!HoldsIndices(container, indices))
        return false;
    return ForElementArrays(container, holder, [&](auto* to, auto* from) {
        // Checked before the first swap, so a mismatch leaves both sides untouched.
        if (from->GetCount() != indices.GetCount())
            return false;
        // For indices {2, 5}, holder element 0 swaps with element 2 and holder element 1 with
        // element 5.
        size_t k = 0;
        for (int32_t index : indices)
            std::swap(*to->GetAt(static_cast<size_t>(index)), *from->GetAt(k++));
        return true;
    });
}

bool SetElementsCmd::Do()
{
    // A second exchange here would bring the old values back.
    if (m_state == kDone)
        return true;
    return Finish(Exchange(), kDone);
}

bool SetElementsCmd::Undo()
{
    if (m_state != kDone)
        return m_state == kUndone;
    return Finish(Exchange(), kUndone);
}

bool SetElementsCmd::Exchange()
{
    if (!ExchangeElements(m_container, m_indices, m_values.GetItem()))
        return false;
    if (!m_indices.IsEmpty()) {
        Announce(UpdateCode::Changed, m_container, m_indices);
        SetModified();
    }
    return true;
}
