/*
 * Generates new names, comments and a symbol for the points an iterator visits and exchanges them
 * with the values the points hold. Compute builds one record per visited point without touching
 * the project, and Exchange swaps those records with the points, so one routine serves both Do and
 * Undo. GetPreview also starts from Compute but writes into copies. Records and points are matched
 * by position alone, so the walks in Compute, Exchange and GetPreview must visit the same points
 * in the same order.
 */
#include "core/commands/CmdRenamePoints.h"

#include <ctime>
#include <utility>

#include "core/services/UpdateCode.h"
#include "core/commands/RenamePattern.h"
#include "model/items/MetaItemIterator.h"
#include "model/items/MetaItemSetIterator.h"
#include "model/items/Wpts.h"

namespace {

constexpr uint32_t kChangeNames = RenamePointsParams::kChangeNames;
constexpr uint32_t kChangeComments = RenamePointsParams::kChangeComments;
constexpr uint32_t kChangeSymbols = RenamePointsParams::kChangeSymbols;

// Gives the point's field, read by `get` and written by `set`, the value of `other`, and
// `other` the field's old value.
template <class Get, class Set, class T> void Swap(Waypoint& point, Get get, Set set, T& other)
{
    // The old value is held in a variable of its own, so it survives the setter overwriting the
    // field.
    T held = (point.*get)();
    (point.*set)(std::move(other));
    other = std::move(held);
}

bool IsSegment(const MetaItem& container)
{
    return container.GetKind() == MetaItem::kTrackSegment;
}

std::wstring_view PrefixOf(const RenamePointsParams& params, const MetaItem& container)
{
    switch (container.GetKind()) {
    case MetaItem::kWaypointList:
        return params.m_waypointPrefix;
    case MetaItem::kRoute:
        return params.m_routePointPrefix;
    case MetaItem::kTrackSegment:
        return params.m_trackPointPrefix;
    default:
        return {};
    }
}

} // namespace

CmdRenamePoints::CmdRenamePoints(const std::wstring& name, IDocView* view, const MetaItem& item,
                                 const RenamePointsParams& params)
    : ViewCmd(name, view), m_useSelection(false), m_item(item), m_params(params)
{
    // Bits outside these three do not count: a mask holding only others still leaves nothing to
    // do.
    if ((params.m_changeFlags & (kChangeNames | kChangeComments | kChangeSymbols)) == 0)
        m_kind = kNothingToDo;
}

CmdRenamePoints::CmdRenamePoints(const std::wstring& name, IDocView* view, const ItemSelectionList& selection,
                                 const RenamePointsParams& params)
    : ViewCmd(name, view), m_useSelection(true), m_selection(selection), m_params(params)
{
    if ((params.m_changeFlags & (kChangeNames | kChangeComments | kChangeSymbols)) == 0)
        m_kind = kNothingToDo;
}

std::unique_ptr<IMetaIterator> CmdRenamePoints::Walk() const
{
    if (m_useSelection)
        return std::make_unique<MetaItemSetIterator>(m_selection);
    return std::make_unique<MetaItemIterator>(m_item);
}

std::vector<CmdRenamePoints::RenamedPoint> CmdRenamePoints::Compute() const
{
    const uint32_t flags = m_params.m_changeFlags;
    RenamePattern names, comments;
    if (flags & kChangeNames)
        names.Compile(m_params.m_namePattern);
    if (flags & kChangeComments)
        comments.Compile(m_params.m_commentPattern);
    // One clock reading serves both patterns, so the names and comments of a run cannot carry
    // different times.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    names.SetTime(now);
    comments.SetTime(now);

    // An upper limit for the loop below. A walk that ends sooner leaves fewer records, and
    // Exchange then stops at the size of m_values.
    const size_t count = m_useSelection ? CountSelectedPoints(m_selection) : m_item.CountPoints();
    std::vector<RenamedPoint> values;
    values.reserve(count);
    const std::unique_ptr<IMetaIterator> it = Walk();
    RenamePointContext context;
    while (values.size() < count && it->Next()) {
        context.m_point = it->GetCurrentPoint();
        context.m_container = it->GetContainer();
        // The point number is widened before the start index is added, so the sum is formed in 64
        // bits: number 3 with start index 10 gives 13.
        context.m_index = static_cast<int64_t>(it->GetPointNumber()) + m_params.m_startIndex;
        context.m_itemNumber = it->GetItemNumber();
        context.m_numberInList = it->GetNumberInList();
        context.m_prefix = PrefixOf(m_params, context.m_container);
        // Each visited point gets a record, even if little of it is filled in, because record k
        // stands for the k-th point of the walk.
        RenamedPoint& value = values.emplace_back();
        if (flags & kChangeNames)
            names.Format(value.m_name, context);
        if (!IsSegment(context.m_container)) {
            if (flags & kChangeComments)
                comments.Format(value.m_comment, context);
            // Stored without testing kChangeSymbols; Exchange and GetPreview test the flag before
            // they use the value.
            value.m_symbol = static_cast<int16_t>(m_params.m_symbol);
        }
    }
    return values;
}

bool CmdRenamePoints::Do()
{
    if (!m_computed) {
        m_values = Compute();
        m_computed = true;
    }
    Exchange();
    return Finish(true, kDone);
}

bool CmdRenamePoints::Undo()
{
    // The records hold the old values after Do, so the same exchange restores them. Before a first
    // Do there are no records and the loop does not run.
    Exchange();
    return Finish(true, kUndone);
}

void CmdRenamePoints::Exchange()
{
    const uint32_t flags = m_params.m_changeFlags;
    // Code 32 goes out once per changed list, after its last point; a list whose walk ends
    // early (an index of a selection it does not have) is told when the walk leaves it.
    MetaItem pending;
    bool changed = false;
    auto announce = [&]() {
        if (changed) {
            // The range covers the whole list, even when only one of its points changed.
            Announce(UpdateCode::Changed, pending, IndexSet(0, static_cast<int32_t>(pending.GetCount())));
            SetModified();
        }
        changed = false;
    };
    const std::unique_ptr<IMetaIterator> it = Walk();
    for (size_t k = 0; k < m_values.size() && it->Next(); ++k) {
        const MetaItem container = it->GetContainer();
        // At the first point `pending` is still a default item, but `changed` is false then, so
        // nothing is announced for it.
        if (!(container == pending))
            announce();
        pending = container;
        Waypoint& point = *it->GetCurrentPoint();
        RenamedPoint& value = m_values[k];
        // Equal values are skipped so that they do not mark the list as changed. Point and record
        // are then the same, so a later Undo finds nothing to swap here either.
        if ((flags & kChangeNames) && point.Name() != value.m_name) {
            Swap(point, &Waypoint::Name, &Waypoint::SetName, value.m_name);
            changed = true;
        }
        if (!IsSegment(container)) {
            if ((flags & kChangeComments) && point.Comment() != value.m_comment) {
                Swap(point, &Waypoint::Comment, &Waypoint::SetComment, value.m_comment);
                changed = true;
            }
            if ((flags & kChangeSymbols) && point.Symbol() != value.m_symbol) {
                Swap(point, &Waypoint::Symbol, &Waypoint::SetSymbol, value.m_symbol);
                changed = true;
            }
        }
        // Announcing resets `changed`, so the step into the next container does not report this
        // list a second time.
        if (it->IsLastInContainer())
            announce();
    }
    announce();
}

void CmdRenamePoints::GetPreview(Wpts& out) const
{
    const uint32_t flags = m_params.m_changeFlags;
    // These records are local: m_values and m_computed stay as they are, so a preview does not
    // take the place of the computation in the first Do.
    std::vector<RenamedPoint> values = Compute();
    out.m_points.DeleteAll();
    const std::unique_ptr<IMetaIterator> it = Walk();
    for (size_t k = 0; k < values.size() && it->Next(); ++k) {
        auto copy = std::make_unique<Waypoint>(*it->GetCurrentPoint());
        if (flags & kChangeNames)
            copy->SetName(std::move(values[k].m_name));
        if (!IsSegment(it->GetContainer())) {
            if (flags & kChangeComments)
                copy->SetComment(std::move(values[k].m_comment));
            if (flags & kChangeSymbols)
                copy->SetSymbol(values[k].m_symbol);
        }
        out.m_points.Add(std::move(copy));
    }
}
