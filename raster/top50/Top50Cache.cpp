/*
 * Keeps decoded tiles in a vector ordered by last use and reads a tile from the map only when it
 * is not there. GetTile moves the wanted entry to the front, and on a miss Reserve gives that
 * front entry a buffer for the map to fill. Failures are kept as entries too. Entries carry no
 * mark of their map, so Detach empties the cache before giving the map up.
 */
#include "raster/top50/Top50Cache.h"

#include <algorithm>
#include <new>

Top50Cache::Top50Cache(std::unique_ptr<Top50Map> map, std::uint32_t capacity)
    : m_capacity(std::max(capacity, kMinCapacity))
{
    // The result is dropped: a refused map is destroyed with the parameter and the cache starts
    // without one.
    Attach(std::move(map));
}

Top50Cache::~Top50Cache() = default;

void Top50Cache::Clear()
{
    m_entries.clear();
}

bool Top50Cache::Attach(std::unique_ptr<Top50Map>&& map)
{
    if (m_map || !map || !map->IsOpen())
        return false;
    m_map = std::move(map);
    return true;
}

std::unique_ptr<Top50Map> Top50Cache::Detach()
{
    Clear();
    return std::move(m_map);
}

Top50Map* Top50Cache::GetMap() const
{
    return m_map.get();
}

std::span<const std::uint8_t> Top50Cache::GetTile(std::uint32_t column, std::uint32_t row)
{
    if (!m_map)
        return {};
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.column == column && e.row == row; });
    if (found != m_entries.end()) {
        std::rotate(m_entries.begin(), found, found + 1);
        const Entry& e = m_entries.front();
        if (e.failed)
            return {};
        return {e.buffer.get(), m_map->Header().tileBytes};
    }

    if (m_entries.size() < m_capacity) {
        m_entries.emplace(m_entries.begin());
    } else {
        // The least recently used entry comes to the front with its buffer.
        std::rotate(m_entries.begin(), m_entries.end() - 1, m_entries.end());
    }
    Entry& e = m_entries.front();
    e.column = column;
    e.row = row;
    // Set before the attempt, so that each early return below leaves the entry marked as failed.
    e.failed = true;
    const std::uint32_t bytes = m_map->Header().tileBytes;
    if (bytes == 0 || !Reserve(bytes))
        return {};
    Entry& filled = m_entries.front();
    // A short read counts as a failure; a partly filled tile is never handed out.
    if (m_map->ReadTile(filled.buffer.get(), bytes, column, row) < bytes)
        return {};
    filled.failed = false;
    return {filled.buffer.get(), bytes};
}

bool Top50Cache::Reserve(std::uint32_t bytes)
{
    // A reused buffer that is large enough is kept.
    while (m_entries.front().size < bytes) {
        try {
            m_entries.front().buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
            m_entries.front().size = bytes;
        } catch (const std::bad_alloc&) {
            // Gives the old buffer back before the next try.
            m_entries.front().buffer.reset();
            m_entries.front().size = 0;
            // Counts the entries present, not the old capacity: 16 go to 12, 9, 6 and 4, and the
            // next step, 3, gives up.
            m_capacity = static_cast<std::uint32_t>(m_entries.size() * 3 / 4);
            if (m_capacity < kMinCapacity) {
                // Keep the front entry, marked failed, so that the same tile is not
                // tried again at once.
                m_capacity = kMinCapacity;
                return false;
            }
            m_entries.resize(std::min<std::size_t>(m_entries.size(), m_capacity));
        }
    }
    return true;
}

void Top50Cache::SetCapacity(std::uint32_t capacity)
{
    m_capacity = std::max(capacity, kMinCapacity);
    if (m_entries.size() > m_capacity)
        m_entries.resize(m_capacity);
}
