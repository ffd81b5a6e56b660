// What the raster map explorer lists, without its window: one row of nine columns per
// map, their texts, and the sort order over them with its stored form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class Top50Map;

struct MapExplorerRow {
    enum Column : int { Name, Path, Size, Scale, Width, Height, WidthKm, HeightKm, Colors, kColumnCount };

    const Top50Map* map = nullptr;
    std::string ansiTitle;
    std::wstring title;
    std::wstring path;
    std::uint64_t size = 0;
    int scale = 0;
    int width = 0;
    int height = 0;
    double widthKm = 0; // across the middle of the first tile row
    double heightKm = 0;
    int bits = 0;
    int colours = 0;

    static MapExplorerRow Make(const Top50Map& map);
    // The column's text; the current map's name reads ">> NAME <<".
    std::wstring Text(int column, bool current) const;
    static const wchar_t* Header(int column);
};

// "1234567" as "1.234.567".
std::wstring GroupThousands(std::uint64_t value);

// Up to nine keys (column numbers, most significant first) with a direction per column.
class MapExplorerSort {
public:
    static constexpr int kNoKey = 9;
    static constexpr std::size_t kStoredSize = 48;

    MapExplorerSort() { Reset(); }
    void Reset();
    // The column becomes the first key; when it already is, its direction turns.
    void Click(int column);
    // -1, 0 or 1 by the keys in turn.
    int Compare(const MapExplorerRow& a, const MapExplorerRow& b) const;
    bool IsDescending(int column) const { return column >= 0 && column < 9 && m_descending[column] != 0; }
    const std::array<int, 9>& Keys() const { return m_keys; }

    // Nine 32-bit keys, nine direction bytes, three zero bytes, little-endian.
    std::vector<std::uint8_t> Save() const;
    // False, nothing changed, for another length. A key outside 0..8 ends the key list.
    bool Load(const std::vector<std::uint8_t>& bytes);

private:
    std::array<int, 9> m_keys{};
    std::array<std::uint8_t, 9> m_descending{};
};

// What the map view hands the explorer and gets back after OK.
struct MapExplorerRequest {
    std::vector<const Top50Map*> maps;  // the server's order
    std::set<std::uint32_t> exclusions; // in and out
    const Top50Map* current = nullptr;
    // Out: maps removed in the dialog, in removal order, and the action on one map.
    enum Action : int { None = 0, Activate = 1, Calibrate = 2 };
    std::vector<const Top50Map*> deleted;
    int action = None;
    const Top50Map* actionMap = nullptr;
};
// Shows the explorer modally; true after OK.
using MapExplorerFn = std::function<bool(MapExplorerRequest& request)>;
