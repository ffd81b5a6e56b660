// How much memory the system and the process have left: for budgets that keep a large
// search or a map set from running the machine out of memory.
#pragma once

#include <cstdint>

// The system's memory in bytes (/proc/meminfo); a figure the kernel does not give is 0.
struct MemoryStatus {
    uint64_t total = 0;       // physical memory
    uint64_t available = 0;   // physical memory a new allocation can get without swapping
    uint64_t commitLimit = 0; // what the system may promise in all
    uint64_t committed = 0;   // what it has promised
};
MemoryStatus GetMemoryStatus();

// The address-space limit of the process (RLIMIT_AS, else the 47-bit user space of a
// 64-bit system) less what is mapped now; the limit itself when the current size
// cannot be read.
uint64_t GetAvailableAddressSpace();
