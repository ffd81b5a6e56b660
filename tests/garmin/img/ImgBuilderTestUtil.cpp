/*
 * Lays out a small container as one string: header, table, then the data blocks of the sub-files.
 * Build and the offset queries share the same block and entry arithmetic, so a test can find an
 * entry or a data byte in the built string. Every added part lengthens the table and may push all
 * data back, so data offsets hold only once the last sub-file is added. The free functions at the
 * end write little-endian values and make sub-file contents.
 */
#include "garmin/img/ImgBuilder.h"

#include <algorithm>

#include "model/binary/Endian.h"
#include "support/TestSupport.h"

namespace lvtest {
namespace {

constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kEntrySize = 512;
constexpr uint32_t kBlocksPerEntry = 240;

void PutText(std::string& s, size_t at, const std::string& text, size_t width, char pad)
{
    for (size_t i = 0; i < width; ++i)
        s[at + i] = i < text.size() ? text[i] : pad;
}

// One table entry listing `count` blocks from `first`.
void PutEntry(std::string& s, size_t at, const std::string& name, const std::string& type, uint32_t size,
              bool container, uint8_t part, uint32_t first, uint32_t count)
{
    s[at] = 1;
    PutText(s, at + 1, name, 8, ' ');
    PutText(s, at + 9, type, 3, ' ');
    PutLe(s, at + 0x0C, size, 4);
    s[at + 0x10] = container ? 3 : 0;
    s[at + 0x11] = static_cast<char>(part);
    // The 240 two-byte slots from 0x20 end exactly at the entry's 512 bytes; those past `count`
    // hold 0xFFFF.
    for (uint32_t i = 0; i < kBlocksPerEntry; ++i)
        PutLe(s, at + 0x20 + 2 * i, i < count ? first + i : 0xFFFF, 2);
}

} // namespace

ImgBuilder::ImgBuilder(uint8_t exponent1, uint8_t exponent2) : m_exponent1(exponent1), m_exponent2(exponent2)
{
}

ImgBuilder& ImgBuilder::Description(const std::string& text)
{
    m_description = text;
    return *this;
}

int ImgBuilder::Add(const std::string& name, const std::string& type, const std::string& bytes)
{
    m_files.push_back({name, type, bytes});
    return static_cast<int>(m_files.size()) - 1;
}

uint32_t ImgBuilder::BlocksOf(const std::string& bytes) const
{
    // An empty sub-file still takes one block, so it gets a table entry too.
    return std::max<uint32_t>(1, static_cast<uint32_t>((bytes.size() + BlockSize() - 1) / BlockSize()));
}

uint32_t ImgBuilder::PartsOf(const std::string& bytes) const
{
    // With 512-byte blocks, 122881 bytes need 241 blocks and so 2 parts.
    return (BlocksOf(bytes) + kBlocksPerEntry - 1) / kBlocksPerEntry;
}

uint32_t ImgBuilder::TableEntries() const
{
    uint32_t entries = 1; // the container's own
    for (const SubFile& f : m_files)
        entries += PartsOf(f.bytes);
    return entries;
}

uint32_t ImgBuilder::TableBlocks() const
{
    // The header counts as part of the table blocks. One single-part sub-file makes 2 entries:
    // 1024 + 2 * 512 = 2048 bytes, or 4 blocks of 512.
    uint32_t bytes = kHeaderSize + kEntrySize * TableEntries();
    return (bytes + BlockSize() - 1) / BlockSize();
}

uint64_t ImgBuilder::EntryOffset(int number) const
{
    // Starts at 1 to skip the container's own entry.
    uint64_t entry = 1;
    for (int i = 0; i < number; ++i)
        entry += PartsOf(m_files[i].bytes);
    return kHeaderSize + kEntrySize * entry;
}

uint64_t ImgBuilder::DataOffset(int number) const
{
    uint64_t block = TableBlocks();
    for (int i = 0; i < number; ++i)
        block += BlocksOf(m_files[i].bytes);
    return block * BlockSize();
}

std::string ImgBuilder::Build() const
{
    uint32_t tableBlocks = TableBlocks();
    // The number one past the last sub-file gives the end of all data.
    uint64_t total = DataOffset(static_cast<int>(m_files.size()));
    std::string out(total, '\0');
    out.replace(0x10, 7, std::string("DSKIMG\0", 7));
    out[0x61] = static_cast<char>(m_exponent1);
    out[0x62] = static_cast<char>(m_exponent2);
    // The first 20 characters go to 0x49 and up to 30 more to 0x65; the rest is cut.
    PutText(out, 0x49, m_description.substr(0, std::min<size_t>(20, m_description.size())), 20, ' ');
    PutText(out, 0x65, m_description.size() > 20 ? m_description.substr(20) : "", 30, ' ');
    out[0x83] = 0;

    PutEntry(out, kHeaderSize, "", "", tableBlocks * BlockSize(), true, 0, 0, tableBlocks);
    uint64_t at = kHeaderSize + kEntrySize;
    uint32_t block = tableBlocks;
    for (const SubFile& f : m_files) {
        uint32_t blocks = BlocksOf(f.bytes);
        for (uint32_t part = 0; part * kBlocksPerEntry < blocks; ++part) {
            uint32_t count = std::min(kBlocksPerEntry, blocks - part * kBlocksPerEntry);
            // Only part 0 carries the size; later parts have 0 there.
            PutEntry(out, at, f.name, f.type, part == 0 ? static_cast<uint32_t>(f.bytes.size()) : 0, false,
                     static_cast<uint8_t>(part), block + part * kBlocksPerEntry, count);
            at += kEntrySize;
        }
        out.replace(static_cast<size_t>(block) * BlockSize(), f.bytes.size(), f.bytes);
        block += blocks;
    }
    return out;
}

void PutLe(std::string& s, size_t at, uint32_t v, int bytes)
{
    // Writes in place, so the string must already reach at + bytes.
    model::binary::StoreLe(s.data() + at, v, static_cast<size_t>(bytes));
}

std::string SubFileBytes(uint16_t headerLength, uint32_t size, bool locked, char fill)
{
    std::string s(size, fill);
    for (uint32_t i = 0; i < std::min<uint32_t>(headerLength, size); ++i)
        s[i] = 0;
    // Each field is written only if it fits, so a size below the header length gives a truncated
    // sub-file.
    if (size >= 2)
        PutLe(s, 0, headerLength, 2);
    if (size > 0x0D)
        s[0x0D] = locked ? 1 : 0;
    return s;
}

std::string WriteTempFile(const std::string& directory, const std::string& name, const std::string& bytes)
{
    std::string path = directory + "/" + name;
    WriteFileBytes(path, bytes);
    return path;
}

} // namespace lvtest
