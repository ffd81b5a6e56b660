/*
 * Matches an update hint, which names elements by container and index, against one item or against
 * the records of a series.
 */
#include "views/panes/PaneHints.h"

#include "core/services/UpdateHint.h"
#include "model/items/MetaItem.h"
#include "model/items/Wpts.h"
#include "model/series/PointSeries.h"

bool HintNamesItem(ProjectData& project, const CUpdateHint& hint, const MetaItem& item)
{
    // The item counts as named only when its container equals the hint's item and its own index is
    // among the hint's.
    auto named = [&](const MetaItem& target) {
        MetaItem container;
        int index = -1;
        return target.GetContainer(project, container, index) && container == hint.GetItem() &&
               hint.GetIndices().Contains(index);
    };
    if (named(item))
        return true;
    if (item.GetKind() != MetaItem::kTrackSegment)
        return false;
    MetaItem track;
    track.SetTrack(item.GetParent());
    return named(track);
}

int HintedRecord(const CUpdateHint& hint, const PointSeries& series)
{
    const Wpts* list = hint.GetItem().GetPointList();
    const int index = hint.GetIndex();
    // Negative indexes are ruled out before the cast, which would turn -1 into a huge unsigned
    // number.
    if (!list || index < 0 || static_cast<unsigned>(index) >= list->m_points.GetCount())
        return -1;
    return series.IndexOfPoint(list->m_points.GetAt(static_cast<unsigned>(index)));
}
