/*
 * Estimates the remaining address space as a limit less the mapped size.
 */
#include "garmin/img/detail/AddressSpace.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace garmin::img::detail {

uint64_t GetAvailableAddressSpace()
{
    uint64_t limit = sizeof(void*) == 8 ? (1ull << 47) : (1ull << 32);
    struct rlimit rl {};
    // The process limit counts only when it is below the platform's bound.
    if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit)
        limit = rl.rlim_cur;

    uint64_t used = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        // The first field of statm is the total mapped size, in pages.
        if (std::fscanf(f, "%llu", &pages) == 1) {
            long pageSize = ::sysconf(_SC_PAGESIZE);
            used = pages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
        }
        std::fclose(f);
    }
    // Avoids unsigned wraparound.
    return used < limit ? limit - used : 0;
}

} // namespace garmin::img::detail
