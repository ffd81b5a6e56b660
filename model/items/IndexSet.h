// An ordered set of the indexes of chosen children of a container (points of a list,
// routes, tracks, segments): no duplicates, ascending iteration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

class IndexSet {
public:
    using const_iterator = std::set<int32_t>::const_iterator;
    using const_reverse_iterator = std::set<int32_t>::const_reverse_iterator;

    IndexSet() = default;
    explicit IndexSet(int32_t index) { m_indexes.insert(index); }
    // The range first .. end - 1; empty when end <= first.
    IndexSet(int32_t first, int32_t end) { InsertRange(first, end); }

    void Insert(int32_t index) { m_indexes.insert(index); }
    void InsertRange(int32_t first, int32_t end)
    {
        for (int32_t i = first; i < end; ++i)
            m_indexes.insert(m_indexes.end(), i);
    }
    void Erase(int32_t index) { m_indexes.erase(index); }
    void Clear() { m_indexes.clear(); }

    bool Contains(int32_t index) const { return m_indexes.count(index) != 0; }
    bool IsEmpty() const { return m_indexes.empty(); }
    size_t GetCount() const { return m_indexes.size(); }
    // Only meaningful when the set is not empty.
    int32_t First() const { return *m_indexes.begin(); }
    int32_t Last() const { return *m_indexes.rbegin(); }

    const_iterator begin() const { return m_indexes.begin(); }
    const_iterator end() const { return m_indexes.end(); }
    const_reverse_iterator rbegin() const { return m_indexes.rbegin(); }
    const_reverse_iterator rend() const { return m_indexes.rend(); }

    bool operator==(const IndexSet& other) const = default;

private:
    std::set<int32_t> m_indexes;
};
