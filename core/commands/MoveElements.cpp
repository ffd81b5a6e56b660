/*
 * Transfers elements between two containers of one kind by handing over the objects, not copies.
 * The public functions let ForElementArrays pick the matching pair of arrays and pass it to a
 * template that checks everything before it changes anything. Moving out and returning with the
 * same indices restores the original order.
 */
#include "core/commands/MoveElements.h"

#include <vector>

namespace {

template <class T>
bool Move(SmartArray<T>* target, SmartArray<T>* source, const IndexSet& indices, int position)
{
    if (!target || !source || target == source || !source->CheckIndices(indices))
        return false;
    target->MoveFrom(*source, indices, position);
    return true;
}

template <class T> bool Return(SmartArray<T>* container, SmartArray<T>* parked, const IndexSet& indices)
{
    if (!container || !parked || container == parked || indices.GetCount() != parked->GetCount())
        return false;
    const size_t kept = container->GetCount();
    const size_t total = kept + parked->GetCount();
    // The set is in ascending order, so its first and last index bound all the others.
    if (!indices.IsEmpty() && (indices.First() < 0 || static_cast<size_t>(indices.Last()) >= total))
        return false;
    std::vector<T*> joined;
    joined.reserve(total);
    size_t fromKept = 0;
    size_t fromParked = 0;
    auto next = indices.begin();
    // With A and C kept, B and D parked and indices {1, 3}, the slots fill as A, B, C, D. Since
    // the parked count equals the index count, both arrays are used up exactly.
    for (size_t i = 0; i < total; ++i) {
        if (next != indices.end() && static_cast<size_t>(*next) == i) {
            joined.push_back(parked->GetAt(fromParked++));
            ++next;
        } else {
            joined.push_back(container->GetAt(fromKept++));
        }
    }
    // Both arrays let go of their elements without deleting them; the container then owns
    // them all in their joined order.
    container->DetachAt(IndexSet(0, static_cast<int32_t>(kept)));
    parked->DetachAt(IndexSet(0, static_cast<int32_t>(joined.size() - kept)));
    container->InsertAt(joined.data(), static_cast<int>(joined.size()), 0);
    return true;
}

} // namespace

bool MoveElements(const MetaItem& target, const MetaItem& source, const IndexSet& indices, int position)
{
    return ForElementArrays(target, source,
                            [&](auto* to, auto* from) { return Move(to, from, indices, position); });
}

bool ReturnElements(const MetaItem& container, const MetaItem& parked, const IndexSet& indices)
{
    return ForElementArrays(container, parked,
                            [&](auto* to, auto* from) { return Return(to, from, indices); });
}

int GetElementCount(const MetaItem& container)
{
    // The range test relies on the container kinds having consecutive values.
    if (container.GetKind() < MetaItem::kWaypointList || container.GetKind() > MetaItem::kTrackSegment ||
        !container.GetObject())
        return -1;
    return static_cast<int>(container.GetCount());
}

bool HoldsIndices(const MetaItem& container, const IndexSet& indices)
{
    const int count = GetElementCount(container);
    // An empty set passes for a container, but not for an item that is none, whose count is -1.
    return count >= 0 && (indices.IsEmpty() || (indices.First() >= 0 && indices.Last() < count));
}
