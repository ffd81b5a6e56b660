#include "formats/fit/detail/Crc.h"

#include <array>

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

// The step for a low byte followed by a high byte of zero. The table is linear (the entry
// of a ^ b is the entry of a ^ the entry of b), so two bytes take two independent lookups:
// crc' = kTable[high] ^ kLowTable[low] of the crc xor the 16-bit word.
constexpr std::array<uint16_t, 256> MakeLowTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<uint16_t>((kTable[i] >> 8) ^ kTable[kTable[i] & 0xFF]);
    return table;
}

constexpr std::array<uint16_t, 256> kLowTable = MakeLowTable();

} // namespace

uint16_t Crc16(uint16_t crc, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = p + bytes.size();
    for (; end - p >= 2; p += 2) {
        const unsigned word = crc ^ (p[0] | (p[1] << 8));
        crc = static_cast<uint16_t>(kTable[word >> 8] ^ kLowTable[word & 0xFF]);
    }
    if (p != end)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ *p) & 0xFF]);
    return crc;
}

} // namespace fit::detail
