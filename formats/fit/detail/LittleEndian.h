// Integers as FIT files hold them: lowest byte first.
#pragma once

#include <cstdint>
#include <string>

namespace fit::detail {

// Appends the low `size` bytes of `bits`.
inline void AppendLittleEndian(std::string& out, uint64_t bits, int size)
{
    for (int i = 0; i < size; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

} // namespace fit::detail
