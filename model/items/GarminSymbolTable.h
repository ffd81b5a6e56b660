// The waypoint symbols shared by the device link and the GPX files: 221 rows of display
// name, GPX name and Garmin symbol number. A waypoint stores its symbol as a row index.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

class GarminSymbolTable {
public:
    static constexpr int kCount = 221;
    // The symbol a device gets for a waypoint without a valid symbol ("Flag", 178).
    static constexpr int kFlagIndex = 64;
    // The symbol of photo waypoints ("Scenic Area", 161).
    static constexpr int kScenicAreaIndex = 48;

    GarminSymbolTable();

    // Row index of a Garmin symbol number, -1 when absent.
    int IndexOfNumber(int number) const;
    // Row index of a GPX name (exact, case-sensitive), -1 when absent.
    int IndexOfName(std::string_view gpxName) const;
    // -1 / null for an index outside 0..220.
    int GetSymbolNumber(int index) const;
    const char* GetGpxName(int index) const;
    const wchar_t* GetDisplayName(int index) const;

private:
    std::vector<std::pair<int, int>> m_byNumber;            // sorted by number
    std::vector<std::pair<std::string_view, int>> m_byName; // sorted by name
};
