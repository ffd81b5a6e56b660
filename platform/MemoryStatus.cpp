/*
 * Reads memory figures from the kernel's text files under /proc and from the process's limits.
 * Neither function reports a failure as such: a system figure that cannot be read keeps its
 * default of 0, and a process size that cannot be read counts as nothing used.
 */
#include "platform/MemoryStatus.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

MemoryStatus GetMemoryStatus()
{
    MemoryStatus status;
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return status;
    const struct {
        const char* key;
        uint64_t MemoryStatus::*field;
    } kFields[] = {{"MemTotal", &MemoryStatus::total},
                   {"MemAvailable", &MemoryStatus::available},
                   {"CommitLimit", &MemoryStatus::commitLimit},
                   {"Committed_AS", &MemoryStatus::committed}};
    // Lines "Name:   1234 kB".
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        const char* colon = std::strchr(line, ':');
        if (!colon)
            continue;
        // Comparing the length as well as the characters makes the whole name match, so a key
        // cannot match a longer name that merely begins with it.
        const size_t length = static_cast<size_t>(colon - line);
        for (const auto& [key, field] : kFields) {
            unsigned long long kib = 0;
            if (std::strlen(key) == length && std::strncmp(line, key, length) == 0 &&
                std::sscanf(colon + 1, "%llu", &kib) == 1)
                status.*field = kib * 1024;
        }
    }
    std::fclose(f);
    return status;
}

uint64_t GetAvailableAddressSpace()
{
    uint64_t limit = sizeof(void*) == 8 ? (1ull << 47) : (1ull << 32);
    struct rlimit rl {};
    if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit)
        limit = rl.rlim_cur;

    uint64_t used = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(f, "%llu", &pages) == 1) {
            long pageSize = ::sysconf(_SC_PAGESIZE);
            // The first number in statm is the mapped size in pages: 1000 pages of 4096 bytes are
            // 4096000 bytes.
            used = pages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
        }
        std::fclose(f);
    }
    // The subtraction is unsigned, so a use at or above the limit must give 0 instead of wrapping
    // round.
    return used < limit ? limit - used : 0;
}
