// The sub-image factory of both IMG readers: a cursor over a reader's ordered table of
// maps that yields nothing once the reader has closed or opened again.
#pragma once

#include <cstdint>
#include <memory>

#include "garmin/img/GarminImgFile.h"

namespace garmin::img::detail {

// Reader gives GetGeneration(), IsOpen(), MapKeyOf(entry) and BuildSubImage(entry).
template <typename Reader, typename Table> class MapCursor : public GarminImgFile::SubImageFactory {
public:
    MapCursor(const Reader& file, const Table& table)
        : m_file(file), m_table(table), m_generation(file.GetGeneration()), m_it(table.begin())
    {
    }
    void Next() override
    {
        if (HasCurrent())
            ++m_it;
    }
    bool HasCurrent() const override
    {
        return m_generation == m_file.GetGeneration() && m_file.IsOpen() && m_it != m_table.end();
    }
    uint64_t GetMapKey() const override { return HasCurrent() ? m_file.MapKeyOf(*m_it) : 0; }
    std::unique_ptr<GarminSubImage> CreateSubImage() override
    {
        return HasCurrent() ? m_file.BuildSubImage(*m_it) : nullptr;
    }

private:
    const Reader& m_file;
    const Table& m_table;
    uint64_t m_generation;
    typename Table::const_iterator m_it;
};

} // namespace garmin::img::detail
