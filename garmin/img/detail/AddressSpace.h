// How much address space the process may still map.
#pragma once

#include <cstdint>

namespace garmin::img::detail {

// The address-space limit of the process (RLIMIT_AS, else the 47-bit user space of a
// 64-bit system) less what is mapped now; the limit itself when the current size
// cannot be read.
uint64_t GetAvailableAddressSpace();

} // namespace garmin::img::detail
