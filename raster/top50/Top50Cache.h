// A most-recently-used cache of the decoded tiles of one Top50 map, which it owns:
// drawing and elevation look-ups ask for the same few tiles again and again.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "raster/top50/Top50Map.h"

class Top50Cache {
public:
    static constexpr std::uint32_t kMinCapacity = 4;

    // Attaches the map (see Attach); a capacity below 4 becomes 4.
    Top50Cache(std::unique_ptr<Top50Map> map, std::uint32_t capacity);
    virtual ~Top50Cache();
    Top50Cache(const Top50Cache&) = delete;
    Top50Cache& operator=(const Top50Cache&) = delete;

    // Frees every entry with its buffer.
    virtual void Clear();
    // Keeps the map, unless a map is attached already or it is none or not open; the
    // argument is moved from only when the map is kept.
    virtual bool Attach(std::unique_ptr<Top50Map>&& map);
    // Clears the entries and hands the map back.
    virtual std::unique_ptr<Top50Map> Detach();
    // The decoded tile, the header's tile bytes long, valid until the next call; empty
    // for no map, a tile outside the grid, an absent or unreadable one. A tile that
    // failed is not read again while it stays in the cache.
    virtual std::span<const std::uint8_t> GetTile(std::uint32_t column, std::uint32_t row);
    virtual Top50Map* GetMap() const;

    std::uint32_t Capacity() const { return m_capacity; }
    // Raises the capacity (never below 4); a lower one drops the least recently used.
    void SetCapacity(std::uint32_t capacity);
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::uint32_t column = 0;
        std::uint32_t row = 0;
        bool failed = false;
        std::unique_ptr<std::uint8_t[]> buffer;
        std::uint32_t size = 0;
    };

    // Gives the front entry a buffer of `bytes`; on running out of memory the cache
    // shrinks to three quarters and tries again, down to its minimum.
    bool Reserve(std::uint32_t bytes);

    std::unique_ptr<Top50Map> m_map;
    std::uint32_t m_capacity;
    std::vector<Entry> m_entries; // most recently used first
};
