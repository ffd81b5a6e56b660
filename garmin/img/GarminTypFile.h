// A TYP image in memory (a .typ file, or the TYP sub-file of an IMG container) with its
// section table: the point, line and polygon definitions, their indexes and the polygon
// draw order. Only checks and records; GarminTyp decodes the definitions.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/FileBytes.h"

class GarminTypFile {
public:
    enum Kind : int { kPoints, kLines, kPolygons, kKindCount };

    struct Section {
        uint32_t dataOffset = 0;
        uint32_t dataLength = 0;
        uint32_t indexOffset = 0;
        uint32_t indexLength = 0;
        uint32_t recordSize = 0;
    };

    static constexpr uint32_t kMinSize = 92;
    static constexpr uint32_t kDrawOrderRecordSize = 5;

    GarminTypFile();
    ~GarminTypFile();
    GarminTypFile(const GarminTypFile&) = delete;
    GarminTypFile& operator=(const GarminTypFile&) = delete;

    void Reset();
    // Reads the whole file and attaches it. False, the object reset, when the file cannot
    // be read or is no TYP image; errno then tells why (0 for a rejected image).
    bool Open(const std::filesystem::path& path);
    // Checks and records an image that the caller keeps alive; false on rejection.
    bool Attach(const uint8_t* data, uint32_t size);

    const uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }
    uint16_t GetCodePage() const { return m_codePage; }
    const Section& GetSection(Kind kind) const { return m_sections[kind]; }
    uint32_t GetDrawOrderOffset() const { return m_drawOrderOffset; }
    uint32_t GetDrawOrderLength() const { return m_drawOrderLength; }
    uint32_t GetDrawOrderRecordSize() const { return m_drawOrderRecordSize; }

    uint32_t GetDrawOrderCount() const;
    // The address of a 5-byte record (u8 polygon type, u32 subtype mask); null when it
    // does not lie inside the draw order and the image.
    const uint8_t* GetDrawOrderRecord(uint32_t index) const;

private:
    FileBytes m_file; // the bytes of an opened file; empty when attached
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint16_t m_codePage = 0;
    Section m_sections[kKindCount];
    uint32_t m_drawOrderOffset = 0;
    uint32_t m_drawOrderLength = 0;
    uint32_t m_drawOrderRecordSize = 0;
};
