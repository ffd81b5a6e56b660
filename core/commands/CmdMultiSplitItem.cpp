/*
 * Cuts the points of one route or track into runs of at most m_maxPoints and builds a new item
 * from copies of each run. The first Do makes the pieces and fills m_macro with an insertion and,
 * if asked for, a deletion of the original. Later runs of Do, and Undo, replay the macro. The
 * original is only read while the pieces are made, so a failure there leaves the project as it
 * was.
 */
#include "core/commands/CmdMultiSplitItem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdInsertItems.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/text/Format.h"

namespace {

// The item's points in order, a track's over all its segments.
std::vector<const Waypoint*> PointsOf(const MetaItem& item)
{
    // The pointers are borrowed from the item and hold only as long as its points stay in place.
    std::vector<const Waypoint*> points;
    auto add = [&points](const SmartArray<Waypoint>& list) {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            points.push_back(list.GetAt(i));
    };
    if (const Route* route = item.GetRoute())
        add(route->m_points);
    else if (const Track* track = item.GetTrack()) {
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s)
            add(track->m_segments.GetAt(s)->m_points);
    }
    return points;
}

unsigned CountPoints(const MetaItem& item)
{
    if (const Route* route = item.GetRoute())
        return route->m_points.GetCount();
    if (const Track* track = item.GetTrack())
        return track->CountPoints();
    return 0;
}

int DecimalDigits(size_t n)
{
    // Starts at 1, so 0 to 9 give one digit; 12 is divided once and gives 2.
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

} // namespace

CmdMultiSplitItem::CmdMultiSplitItem(const std::wstring& name, IDocView* view, const MetaItem& container,
                                     int itemIndex, unsigned maxPoints, bool removeItem)
    : ViewCmd(name, view), m_container(container), m_itemIndex(itemIndex), m_maxPoints(maxPoints),
      m_removeItem(removeItem), m_macro(std::wstring())
{
    const int kind = container.GetKind();
    if (maxPoints == 0 || (kind != MetaItem::kRouteList && kind != MetaItem::kTrackList)) {
        m_kind = kNothingToDo;
        return;
    }
    MetaItem item;
    item.SetChild(container, itemIndex);
    // An index that names no item stays to do: Do then fails.
    if (item.GetKind() != MetaItem::kNone && CountPoints(item) <= maxPoints)
        m_kind = kNothingToDo;
}

bool CmdMultiSplitItem::MakePieces(MetaItemCopy& pieces) const
{
    MetaItem item;
    item.SetChild(m_container, m_itemIndex);
    if (item.GetKind() != MetaItem::kRoute && item.GetKind() != MetaItem::kTrack)
        return false;
    const std::vector<const Waypoint*> points = PointsOf(item);
    // Division rounded up: 25 points with a maximum of 10 give (25 + 9) / 10 = 3 pieces. The
    // maximum must not be 0 here; the constructor marks such a command as having nothing to do.
    const size_t count = (points.size() + m_maxPoints - 1) / m_maxPoints;
    const int width = DecimalDigits(count);
    pieces.CreateEmpty(m_container);
    for (size_t k = 0; k < count; ++k) {
        const size_t first = k * m_maxPoints;
        // The last piece may be shorter: in the example it runs from 20 up to, but not including,
        // 25.
        const size_t end = std::min(points.size(), first + m_maxPoints);
        SmartArray<Waypoint> piece;
        for (size_t i = first; i < end; ++i)
            piece.Add(std::make_unique<Waypoint>(*points[i]));
        // Numbers are padded with zeros to the width of the largest, so 12 pieces run from "_01"
        // to "_12" and sort by name in the right order.
        const std::wstring suffix = StrFormat(L"_%0*i", width, static_cast<int>(k + 1));
        if (const Route* split = item.GetRoute()) {
            auto route = std::make_unique<Route>();
            route->m_points.MoveAllFrom(piece, 0);
            // Besides the points, a piece takes over only visibility, colour and the name with its
            // suffix.
            route->m_visible = split->m_visible;
            route->m_color = split->m_color;
            route->m_name = split->m_name + suffix;
            pieces.GetItem().GetRouteList()->Add(std::move(route));
        } else {
            const Track* splitTrack = item.GetTrack();
            auto track = std::make_unique<Track>();
            // Each track piece has a single segment, so segment boundaries of the original are not
            // kept, and one piece can span several of them.
            track->m_segments.Add(std::make_unique<TrkSeg>())->m_points.MoveAllFrom(piece, 0);
            track->m_visible = splitTrack->m_visible;
            track->m_color = splitTrack->m_color;
            track->m_name = splitTrack->m_name + suffix;
            pieces.GetItem().GetTrackList()->Add(std::move(track));
        }
    }
    return true;
}

bool CmdMultiSplitItem::Do()
{
    // The macro is filled on the first run only; filling it again would insert the pieces twice.
    if (m_state != kNew)
        return Finish(m_macro.Do(), kDone);
    MetaItemCopy pieces;
    if (!MakePieces(pieces))
        return Finish(false, kDone);
    // Inserting behind the item first keeps m_itemIndex valid for the deletion. For item 2 and
    // three pieces, the pieces land on 3, 4 and 5 and move up to 2, 3 and 4 once the item is gone.
    // The command keeps its own copies, so `pieces` may end with this function.
    m_macro.Add(std::make_unique<CmdInsertItems>(std::wstring(), m_view, m_container, pieces.GetItem(),
                                                 m_itemIndex + 1));
    if (m_removeItem)
        m_macro.Add(
            std::make_unique<CmdDeleteItems>(std::wstring(), m_view, m_container, IndexSet(m_itemIndex)));
    return Finish(m_macro.Do(), kDone);
}

bool CmdMultiSplitItem::Undo()
{
    return Finish(m_macro.Undo(), kUndone);
}
