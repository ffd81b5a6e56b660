/*
 * Moves elements in two steps through a parking container: out of the container, then back in at
 * another place. Undo takes the same way in reverse, using the position that Do stored.
 */
#include "core/commands/CmdShiftItems.h"

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"

CmdShiftItems::CmdShiftItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                             const IndexSet& indices, int position)
    : ViewCmd(name, view), m_container(container), m_indices(indices), m_position(position)
{
    m_parking.CreateEmpty(container);
}

bool CmdShiftItems::Do()
{
    const MetaItem& parking = m_parking.GetItem();
    const int count = static_cast<int>(m_indices.GetCount());
    if (!MoveElements(parking, m_container, m_indices, 0))
        return Finish(false, kDone);
    // Counted after the elements are out. The resolved position is kept because Undo needs the
    // real place: moving 3 of 10 elements to -1 stores 7.
    const int left = GetElementCount(m_container);
    if (m_position < 0 || m_position > left)
        m_position = left;
    const bool ok = MoveElements(m_container, parking, IndexSet(0, count), m_position);
    Announce(UpdateCode::Reordered, m_container);
    SetModified();
    return Finish(ok, kDone);
}

bool CmdShiftItems::Undo()
{
    const MetaItem& parking = m_parking.GetItem();
    const int count = static_cast<int>(m_indices.GetCount());
    // The moved elements stand together from m_position on, so one range takes them out; m_indices
    // then names their former places.
    if (!MoveElements(parking, m_container, IndexSet(m_position, m_position + count), 0))
        return Finish(false, kUndone);
    const bool ok = ReturnElements(m_container, parking, m_indices);
    Announce(UpdateCode::Reordered, m_container);
    SetModified();
    return Finish(ok, kUndone);
}
