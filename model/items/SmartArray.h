// An ordered array of heap objects that the array owns. Every slot holds a live object,
// and an object is held by exactly one array: removing an element deletes it or hands
// the pointer to another array or to the caller.
//
// Positions below 0 or past the end mean "append". Operations taking an IndexSet change
// nothing and return 0 when an index is negative or not below the count.
#pragma once

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "model/items/IndexSet.h"

template <class T> class SmartArray {
public:
    SmartArray() = default;
    SmartArray(const SmartArray& other) { *this = other; }
    SmartArray(SmartArray&& other) noexcept = default;
    SmartArray& operator=(SmartArray&& other) noexcept = default;
    ~SmartArray() = default;

    // Deep assignment. With equal counts every element is assigned in place, so pointers
    // to the target's elements held elsewhere (item paths, selections) stay valid;
    // otherwise the target's elements are replaced by new copies.
    SmartArray& operator=(const SmartArray& other)
    {
        if (&other == this)
            return *this;
        if (other.m_items.size() == m_items.size()) {
            for (size_t i = 0; i < m_items.size(); ++i)
                *m_items[i] = *other.m_items[i];
            return *this;
        }
        m_items = other.Copies();
        return *this;
    }

    unsigned GetCount() const { return static_cast<unsigned>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // No bounds check: callers check the index first.
    T* GetAt(size_t index) const { return m_items[index].get(); }

    // Appends an element and returns it.
    T* Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    // Deletes every element; the storage stays allocated.
    void DeleteAll() { m_items.clear(); }
    // Gives back the room grown beyond the count (an array filled one by one ends up to
    // twice as large as it needs).
    void ShrinkToFit() { m_items.shrink_to_fit(); }

    // Takes ownership of `count` pointers and stores them at the position; returns the
    // position used.
    int InsertAt(T* const* items, int count, int position)
    {
        size_t at = Position(position);
        if (count <= 0)
            return static_cast<int>(at);
        std::vector<std::unique_ptr<T>> owned;
        owned.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            owned.emplace_back(items[i]);
        Splice(at, owned);
        return static_cast<int>(at);
    }

    // Moves every pointer of the list into the array at the position and empties the list.
    int InsertListAt(std::list<T*>& items, int position)
    {
        size_t at = Position(position);
        std::vector<std::unique_ptr<T>> owned;
        owned.reserve(items.size());
        for (T* item : items)
            owned.emplace_back(item);
        items.clear();
        Splice(at, owned);
        return static_cast<int>(at);
    }

    // Moves every element of the source, in order, to the position; the source is left
    // empty. Returns the count moved.
    int MoveAllFrom(SmartArray& source, int position)
    {
        if (&source == this)
            return 0;
        size_t at = Position(position);
        int count = static_cast<int>(source.m_items.size());
        Splice(at, source.m_items);
        source.m_items.clear();
        return count;
    }

    // Moves the source's elements at the indexes, in ascending order, to the position and
    // closes the gaps in the source. Returns the count moved.
    int MoveFrom(SmartArray& source, const IndexSet& indexes, int position)
    {
        if (&source == this || !source.CheckIndices(indexes))
            return 0;
        size_t at = Position(position);
        // Room first, so that nothing can fail once elements have left the source.
        m_items.reserve(m_items.size() + indexes.GetCount());
        std::vector<std::unique_ptr<T>> moved;
        moved.reserve(indexes.GetCount());
        for (int32_t index : indexes)
            moved.push_back(std::move(source.m_items[static_cast<size_t>(index)]));
        source.EraseEmptySlots();
        Splice(at, moved);
        return static_cast<int>(indexes.GetCount());
    }

    // Inserts deep copies of the source's elements at the indexes, in ascending order, as
    // one block at the position. Returns the count inserted.
    int CopyFrom(const SmartArray& source, const IndexSet& indexes, int position)
    {
        if (&source == this || !source.CheckIndices(indexes))
            return 0;
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(indexes.GetCount());
        for (int32_t index : indexes)
            copies.push_back(std::make_unique<T>(*source.m_items[static_cast<size_t>(index)]));
        Splice(Position(position), copies);
        return static_cast<int>(copies.size());
    }

    int CopyAllFrom(const SmartArray& source, int position)
    {
        if (&source == this)
            return 0;
        std::vector<std::unique_ptr<T>> copies = source.Copies();
        Splice(Position(position), copies);
        return static_cast<int>(copies.size());
    }

    // Removes the elements at the indexes without deleting them (the caller has taken
    // them); the rest keep their order. Returns the count removed.
    int DetachAt(const IndexSet& indexes) { return RemoveAt(indexes, false); }
    // The same, deleting the removed elements.
    int DeleteAt(const IndexSet& indexes) { return RemoveAt(indexes, true); }

    bool CheckIndices(const IndexSet& indexes) const
    {
        return indexes.IsEmpty() ||
               (indexes.First() >= 0 && static_cast<size_t>(indexes.Last()) < m_items.size());
    }

    void Reverse() { std::reverse(m_items.begin(), m_items.end()); }

    // Makes the count n: surplus elements at the end are deleted, new slots receive
    // default-constructed elements.
    void Resize(unsigned n)
    {
        if (n <= m_items.size()) {
            m_items.resize(n);
            return;
        }
        m_items.reserve(n);
        while (m_items.size() < n)
            m_items.push_back(std::make_unique<T>());
    }

private:
    // Deep copies of every element, in order.
    std::vector<std::unique_ptr<T>> Copies() const
    {
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(m_items.size());
        for (const auto& item : m_items)
            copies.push_back(std::make_unique<T>(*item));
        return copies;
    }

    size_t Position(int position) const
    {
        return position < 0 || static_cast<size_t>(position) > m_items.size() ? m_items.size()
                                                                              : static_cast<size_t>(position);
    }

    void Splice(size_t at, std::vector<std::unique_ptr<T>>& items)
    {
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at),
                       std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }

    void EraseEmptySlots()
    {
        m_items.erase(std::remove(m_items.begin(), m_items.end(), nullptr), m_items.end());
    }

    int RemoveAt(const IndexSet& indexes, bool destroy)
    {
        if (!CheckIndices(indexes))
            return 0;
        for (int32_t index : indexes) {
            auto& slot = m_items[static_cast<size_t>(index)];
            if (destroy)
                slot.reset();
            else
                (void)slot.release();
        }
        EraseEmptySlots();
        return static_cast<int>(indexes.GetCount());
    }

    std::vector<std::unique_ptr<T>> m_items;
};
