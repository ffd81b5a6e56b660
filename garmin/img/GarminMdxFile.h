// The MDX file of a map folder: the list of map numbers that the numbers in the folder's
// search index refer to, in index order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class GarminMdxFile {
public:
    // False when the file cannot be read or is shorter than its header and records say.
    bool Open(const std::filesystem::path& path);
    // The same check on bytes held by the caller (copied).
    bool Attach(const uint8_t* data, size_t size);
    bool IsOpen() const { return m_valid; }
    // The map number of each 12-byte record, in order.
    const std::vector<uint32_t>& GetMapNumbers() const { return m_numbers; }

private:
    bool m_valid = false;
    std::vector<uint32_t> m_numbers;
};
