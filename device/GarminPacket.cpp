/*
 * Computes a packet's checksum, keeping the sum wide until the end.
 */
#include "device/GarminPacket.h"

uint8_t GarminPacket::Checksum(int id, std::string_view data)
{
    unsigned sum = static_cast<unsigned>(id) + static_cast<unsigned>(data.size());
    for (char c : data)
        sum += static_cast<uint8_t>(c);
    // A sum ending in 0x00 gives 0x100, which the cast cuts to 0.
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}
