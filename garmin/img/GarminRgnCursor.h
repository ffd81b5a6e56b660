// One map object of a sub-image: the subdivision it belongs to and its record in the RGN
// sub-file, with the end of the section that holds the record, so that no decoder reads
// past it. A plain value; GarminRgnPoint, GarminRgnPolyline and GarminRgnPolygon decode
// the record it holds.
#pragma once

#include <cstdint>

class GarminSubImage;

// A position in degrees, latitude first as everywhere in the Garmin readers.
struct GarminLatLon {
    double latitude = 0.0;
    double longitude = 0.0;
};

class GarminRgnCursor {
public:
    static constexpr uint8_t kLevelMask = 0x0F;
    static constexpr uint8_t kExtendedFlag = 0x10;
    static constexpr uint8_t kUserFlags = 0xE0; // kept for the caller, never touched here

    void Reset();
    // The record at `record` of a subdivision (its TRE record) at `level`, in a section
    // ending at `end`; a standard record.
    void Set(const GarminSubImage* image, unsigned level, const uint8_t* subdivision, const uint8_t* record,
             const uint8_t* end);
    // Another record of the same subdivision.
    void SetExtended(const uint8_t* record, const uint8_t* end);
    void SetStandard(const uint8_t* record, const uint8_t* end);

    const GarminSubImage* GetSubImage() const { return m_image; }
    const uint8_t* GetSubdivision() const { return m_subdivision; }
    const uint8_t* GetRecord() const { return m_record; }
    const uint8_t* GetEnd() const { return m_end; }
    unsigned GetLevel() const { return m_flags & kLevelMask; }
    bool IsExtended() const { return (m_flags & kExtendedFlag) != 0; }
    uint8_t GetFlags() const { return m_flags; }
    void SetUserFlags(uint8_t bits)
    {
        m_flags = static_cast<uint8_t>((m_flags & ~kUserFlags) | (bits & kUserFlags));
    }

    // The address of the record's bytes [offset, offset + n) when they lie in the section,
    // else null.
    const uint8_t* Bytes(uint32_t offset, uint32_t n) const;
    // Bytes of the section from the record on.
    uint64_t Available() const;
    // Centre of the subdivision and the level's degrees per unit; false without a record,
    // a tile directory or RGN data.
    bool GetFrame(double& latitude, double& longitude, double& scale) const;

private:
    const GarminSubImage* m_image = nullptr;
    const uint8_t* m_subdivision = nullptr;
    const uint8_t* m_record = nullptr;
    const uint8_t* m_end = nullptr;
    uint8_t m_flags = 0;
};
