// The hint that travels with an update code: which item and elements changed, or, for the
// question codes, a position, a flag and a value that receivers write their answer into.
// It belongs to its sender and lives only for the duration of the broadcast.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/items/IndexSet.h"
#include "model/items/MetaItem.h"

class CUpdateHint {
public:
    CUpdateHint() = default;
    explicit CUpdateHint(const MetaItem& item) : m_item(item) {}
    // The set is copied: the sender may change its own right after.
    CUpdateHint(const MetaItem& item, const IndexSet& indices) : m_item(item), m_indices(indices) {}
    CUpdateHint(const MetaItem& item, int index) : m_item(item), m_index(index) {}
    CUpdateHint(double x, double y) : m_x(x), m_y(y) {}
    CUpdateHint(intptr_t value, bool flag) : m_flag(flag), m_value(value) {}

    const MetaItem& GetItem() const { return m_item; }
    int GetIndex() const { return m_index; }
    const IndexSet& GetIndices() const { return m_indices; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    bool GetFlag() const { return m_flag; }
    intptr_t GetValue() const { return m_value; }

    void SetPosition(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    void SetFlag(bool flag) { m_flag = flag; }
    // Question codes OR their receivers' successes together.
    void OrFlag(bool flag) { m_flag = m_flag || flag; }
    void SetValue(intptr_t value) { m_value = value; }
    // A file the update concerns (the raster map a write replaces).
    const std::wstring& GetText() const { return m_text; }
    void SetText(std::wstring text) { m_text = std::move(text); }

private:
    MetaItem m_item;
    int m_index = -1;
    IndexSet m_indices;
    double m_x = 0;
    double m_y = 0;
    bool m_flag = false;
    intptr_t m_value = 0;
    std::wstring m_text;
};
