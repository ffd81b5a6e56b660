#include "formats/fit/detail/Crc.h"

#include <array>
#include <cstddef>

namespace fit::detail {
namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

// kTables[k][b]: the step for byte b followed by k bytes of zero. The table is linear (the
// entry of a ^ b is the entry of a ^ the entry of b), so eight bytes take eight
// independent lookups instead of a chain of eight: the crc xors into the first two bytes,
// and each byte then goes through the table of the bytes after it.
constexpr size_t kSlice = 8;

constexpr std::array<std::array<uint16_t, 256>, kSlice> MakeTables()
{
    std::array<std::array<uint16_t, 256>, kSlice> tables{};
    tables[0] = kTable;
    for (size_t k = 1; k < kSlice; ++k) {
        for (unsigned i = 0; i < 256; ++i)
            tables[k][i] = static_cast<uint16_t>((tables[k - 1][i] >> 8) ^ kTable[tables[k - 1][i] & 0xFF]);
    }
    return tables;
}

constexpr auto kTables = MakeTables();

} // namespace

uint16_t Crc16(uint16_t crc, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = p + bytes.size();
    for (; end - p >= static_cast<ptrdiff_t>(kSlice); p += kSlice) {
        const unsigned first = crc ^ (p[0] | (p[1] << 8));
        crc = static_cast<uint16_t>(kTables[7][first & 0xFF] ^ kTables[6][first >> 8] ^ kTables[5][p[2]] ^
                                    kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                    kTables[1][p[6]] ^ kTables[0][p[7]]);
    }
    for (; p != end; ++p)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ *p) & 0xFF]);
    return crc;
}

} // namespace fit::detail
