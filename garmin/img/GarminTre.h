// The tile directory (TRE sub-file) of one map: its bounding box, its zoom levels and the
// subdivisions of each level. Parsed once; afterwards every question is answered in
// constant time from the mapped bytes, which must outlive this object.
#pragma once

#include <cstdint>

// One level slot. A level number the map lacks holds a copy of the nearest lower-numbered
// level present (levels below the lowest present one copy the last level read), so a
// caller asking for any level 0..15 finds something to draw.
struct GarminTreLevel {
    double scale = 0.0;                   // degrees per level unit: 360 / 2^bits
    const uint8_t* levelRecord = nullptr; // 4 bytes: level number, bits, count
    const uint8_t* firstSubdivision = nullptr;
    int next = -1;          // slot of the level read after this one
    uint32_t indexBase = 0; // global index of its first subdivision
};

class GarminTre {
public:
    static constexpr int kLevels = 16;
    static constexpr double kMapUnit = 360.0 / 16777216.0; // degrees per map unit

    // Never fails: missing or damaged parts leave empty slots.
    void Parse(const uint8_t* data, uint32_t size);

    const uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }
    uint16_t GetHeaderLength() const;

    // Bounding box in degrees.
    double GetNorth() const { return m_north; }
    double GetEast() const { return m_east; }
    double GetSouth() const { return m_south; }
    double GetWest() const { return m_west; }

    // The least detailed level holding objects; 0 when none does.
    uint8_t GetFirstUsedLevel() const { return m_firstUsedLevel; }

    const GarminTreLevel& GetLevel(unsigned level) const { return m_levels[level & 15]; }
    // Whether the slot holds the map's own record of that level number, not a copy.
    bool IsLevelPresent(unsigned level) const;
    uint32_t GetLevelBits(unsigned level) const;
    uint32_t GetSubdivisionCount(unsigned level) const;
    // Bytes per subdivision record of the level: 14 for the last level read, else 16.
    uint32_t GetSubdivisionRecordSize(unsigned level) const;

    // The record of subdivision i of the level, or null; at least 14 bytes of it lie in
    // the sub-file.
    const uint8_t* GetSubdivision(unsigned level, uint32_t i) const;
    // Clamped to the poles and the date line.
    bool GetSubdivisionBounds(unsigned level, uint32_t i, double& north, double& east, double& south,
                              double& west) const;
    // Centre and full size in degrees, not clamped.
    bool GetSubdivisionCentre(unsigned level, uint32_t i, double& latitude, double& longitude, double& width,
                              double& height) const;
    // The 13-byte extended-type record of the subdivision, or null.
    const uint8_t* GetExtTypeRecord(unsigned level, uint32_t i) const;
    // Level and index within the level of a global subdivision index (as records that
    // store a subdivision number, less 1), over every level the map has.
    bool LocateSubdivision(uint32_t globalIndex, unsigned& level, uint32_t& index) const;

    // Subdivisions the level records list that lie past the end of the subdivision
    // records (0 for an intact directory); the levels they belong to are cut short.
    uint32_t GetMissingSubdivisions() const { return m_missingSubdivisions; }

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    double m_north = 0.0, m_east = 0.0, m_south = 0.0, m_west = 0.0;
    GarminTreLevel m_levels[kLevels];
    const uint8_t* m_lastLevelRecord = nullptr;
    const uint8_t* m_subdivisionsEnd = nullptr;
    uint8_t m_firstUsedLevel = 0;
    uint32_t m_missingSubdivisions = 0;
};
