// The 16-bit CRC of FIT files (polynomial 0x8005 reflected, initial value 0), over the
// header and over the whole file; running it over data followed by its own CRC, low
// byte first, gives 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace fit::detail {

uint16_t Crc16(uint16_t crc, std::string_view bytes);

} // namespace fit::detail
