// The TDB file of a map folder: the product description a map installer writes beside the
// tiles. Only the overview map's number is read; the overview map is not loaded as a tile.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/FileBytes.h"

class GarminTdbFile {
public:
    // False when the file cannot be read or is not a TDB: a chain of records {u8 type,
    // u16 length, body} that starts with a 'P' record of at least 10 bytes and holds at
    // least one 'B' record, every 'B' at least 27 bytes long.
    bool Open(const std::filesystem::path& path);
    // Checks bytes the caller keeps alive; the same rules.
    bool Attach(const uint8_t* data, size_t size);
    bool IsOpen() const { return m_valid; }
    // The map number at the start of the first 'B' record; 0 when not open.
    uint32_t GetOverviewMapNumber() const { return m_overview; }

private:
    FileBytes m_file;
    bool m_valid = false;
    uint32_t m_overview = 0;
};
