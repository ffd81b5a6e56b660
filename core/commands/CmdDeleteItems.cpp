/*
 * Moves the chosen elements out of the container into m_removed and moves them back on Undo, so
 * nothing is copied. When this empties a track segment, a second command of the same class removes
 * that segment from its track. Views are told before and after the removal.
 */
#include "core/commands/CmdDeleteItems.h"

#include "core/services/UpdateCode.h"
#include "core/commands/MoveElements.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"

CmdDeleteItems::CmdDeleteItems(const std::wstring& name, IDocView* view, const MetaItem& container,
                               const IndexSet& indices)
    : ViewCmd(name, view), m_container(container), m_indices(indices)
{
}

CmdDeleteItems::~CmdDeleteItems() = default;

bool CmdDeleteItems::Do()
{
    if (!HoldsIndices(m_container, m_indices))
        return Finish(false, kDone);
    Announce(UpdateCode::Removing, m_container, m_indices);
    m_removed.CreateEmpty(m_container);
    const bool ok = MoveElements(m_removed.GetItem(), m_container, m_indices, 0);
    Announce(UpdateCode::Removed, m_container, m_indices);
    if (ok && m_container.GetKind() == MetaItem::kTrackSegment && m_container.GetCount() == 0) {
        Track* track = m_container.GetParent();
        for (unsigned i = 0; track && i < track->m_segments.GetCount(); ++i) {
            // The segment's index in its track isn't stored, so it is found by comparing object
            // pointers.
            if (track->m_segments.GetAt(i) != m_container.GetTrackSegment())
                continue;
            MetaItem parent;
            parent.SetTrack(track);
            m_followUp = std::make_unique<CmdDeleteItems>(std::wstring(), m_view, parent,
                                                          IndexSet(static_cast<int32_t>(i)));
            // A follow-up that failed is dropped, so Undo won't try to reverse it.
            if (!m_followUp->Do())
                m_followUp.reset();
            break;
        }
    }
    SetModified();
    return Finish(ok, kDone);
}

bool CmdDeleteItems::Undo()
{
    // Undo runs in reverse order: the segment returns to its track before its points return to it.
    // The next Do creates the follow-up afresh.
    if (m_followUp) {
        if (!m_followUp->Undo())
            return Finish(false, kUndone);
        m_followUp.reset();
    }
    const bool ok = ReturnElements(m_container, m_removed.GetItem(), m_indices);
    m_removed.FreeOwned();
    if (ok)
        Announce(UpdateCode::Inserted, m_container, m_indices);
    SetModified();
    return Finish(ok, kUndone);
}
