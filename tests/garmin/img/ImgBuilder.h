// Builds small Garmin IMG containers in memory for tests: a header, a table with the
// container's own entry, and sub-files in fresh blocks. Tests that need a damaged or
// unusual table edit the bytes afterwards at EntryOffset().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lvtest {

class ImgBuilder {
public:
    // Block size 2^(exponent1 + exponent2).
    explicit ImgBuilder(uint8_t exponent1 = 9, uint8_t exponent2 = 0);

    ImgBuilder& Description(const std::string& text);
    // A sub-file `name` (8 characters) of `type` (3 characters). Its bytes take as many
    // table entries (parts) as its blocks need, 240 blocks each. Returns its number.
    int Add(const std::string& name, const std::string& type, const std::string& bytes);

    // The container. Sub-files follow the table in the order added.
    std::string Build() const;

    uint32_t BlockSize() const { return 1u << (m_exponent1 + m_exponent2); }
    // File offset of the first table entry of sub-file `number` (after Build's layout).
    uint64_t EntryOffset(int number) const;
    // File offset of the first byte of sub-file `number`.
    uint64_t DataOffset(int number) const;

private:
    struct SubFile {
        std::string name, type, bytes;
    };
    uint32_t BlocksOf(const std::string& bytes) const;
    uint32_t PartsOf(const std::string& bytes) const;
    uint32_t TableEntries() const;
    uint32_t TableBlocks() const;

    uint8_t m_exponent1, m_exponent2;
    std::string m_description;
    std::vector<SubFile> m_files;
};

// Writes the low `bytes` bytes of v at `at`, least significant first (zeros past the fourth).
void PutLe(std::string& s, size_t at, uint32_t v, int bytes);

// Bytes of a sub-file with the common header: its length at 0, the lock flag at 0x0D,
// `fill` after the header, `size` bytes in all.
std::string SubFileBytes(uint16_t headerLength, uint32_t size, bool locked = false, char fill = '\x5a');

// Writes bytes to a file and returns its path.
std::string WriteTempFile(const std::string& directory, const std::string& name, const std::string& bytes);

} // namespace lvtest
