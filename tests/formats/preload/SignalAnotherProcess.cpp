// Preloaded into a decoder process by a test, it stands for a reader taken over by a hostile
// file: each time the decoder opens a request's bytes (its filter is in place by then), it
// sends SIGKILL to the process LV_TEST_VICTIM names, then lets the decoder go on.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <FreeImage.h>

namespace {

using OpenMemory = FIMEMORY* (*)(BYTE*, DWORD);
OpenMemory g_open = nullptr;
long g_victim = 0;

// Before main: later, the filter would refuse what dlsym may need.
__attribute__((constructor)) void Prepare()
{
    g_open = reinterpret_cast<OpenMemory>(::dlsym(RTLD_NEXT, "FreeImage_OpenMemory"));
    if (const char* victim = std::getenv("LV_TEST_VICTIM"))
        g_victim = std::atol(victim);
}

} // namespace

FIMEMORY* FreeImage_OpenMemory(BYTE* data, DWORD size)
{
    if (g_victim > 0)
        ::syscall(SYS_tgkill, g_victim, g_victim, SIGKILL);
    return g_open ? g_open(data, size) : nullptr;
}
