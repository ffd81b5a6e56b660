// What the point-renaming dialog asks for: the patterns of the new names and comments, the
// new symbol, the first running number, the texts of the placeholder %p by the kind of
// the point's list, and which of the three values change.
#pragma once

#include <cstdint>
#include <string>

struct RenamePointsParams {
    // Bits of m_changeFlags.
    static constexpr uint32_t kChangeNames = 1;
    static constexpr uint32_t kChangeComments = 2;
    static constexpr uint32_t kChangeSymbols = 4;

    std::wstring m_namePattern;
    std::wstring m_commentPattern;
    int32_t m_symbol = -1;    // -1: the default symbol
    int32_t m_startIndex = 0; // added to the running number of %i
    std::wstring m_waypointPrefix;
    std::wstring m_routePointPrefix;
    std::wstring m_trackPointPrefix;
    uint32_t m_changeFlags = 0;
};
