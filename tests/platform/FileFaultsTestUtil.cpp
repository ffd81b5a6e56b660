/*
 * Makes chosen file calls fail on demand by defining rename, link, linkat and fsync in the test
 * binary. A FileFault arms one record shared by the whole process, guarded by g_lock; each wrapper
 * asks Strikes about it and otherwise hands its arguments on to the next definition. With a single
 * record, a second FileFault replaces the first, and the end of either disarms both.
 */
#include "tests/platform/FileFaultsTestUtil.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct Armed {
    bool on = false;
    lvtest::FileCall call = lvtest::FileCall::Rename;
    std::string part;
    int remaining = 0;
    int error = 0;
    bool hit = false;
};

std::mutex g_lock;
Armed g_armed;

bool Names(const char* name, const std::string& part)
{
    return name && std::strstr(name, part.c_str()) != nullptr;
}

// Whether this call fails; errno is then set.
bool Strikes(lvtest::FileCall call, const char* name)
{
    std::lock_guard lock(g_lock);
    // The order of the tests matters: only a call of the right kind and name reaches the
    // countdown. With nth = 2 the first match takes remaining from 2 to 1 and passes, the second
    // takes it to 0 and fails; hit then lets later calls through.
    if (!g_armed.on || g_armed.hit || g_armed.call != call ||
        (call != lvtest::FileCall::Sync && !Names(name, g_armed.part)) || --g_armed.remaining > 0)
        return false;
    g_armed.hit = true;
    errno = g_armed.error;
    return true;
}

template <class Function> Function* Real(const char* name)
{
    // RTLD_NEXT looks past this binary's own definition, which would otherwise call itself without
    // end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace lvtest {

FileFault::FileFault(FileCall call, std::string part, int nth, int error)
{
    std::lock_guard lock(g_lock);
    g_armed = {true, call, std::move(part), nth, error, false};
}

FileFault::~FileFault()
{
    std::lock_guard lock(g_lock);
    g_armed = {};
}

bool FileFault::Hit() const
{
    std::lock_guard lock(g_lock);
    return g_armed.hit;
}

} // namespace lvtest

extern "C" int rename(const char* from, const char* to) noexcept
{
    static auto* real = Real<int(const char*, const char*)>("rename");
    return Strikes(lvtest::FileCall::Rename, to) ? -1 : real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    static auto* real = Real<int(const char*, const char*)>("link");
    return Strikes(lvtest::FileCall::Link, to) ? -1 : real(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    static auto* real = Real<int(int, const char*, int, const char*, int)>("linkat");
    return Strikes(lvtest::FileCall::Link, to) ? -1 : real(fromFolder, from, toFolder, to, flags);
}

extern "C" int fsync(int fd)
{
    static auto* real = Real<int(int)>("fsync");
    return Strikes(lvtest::FileCall::Sync, nullptr) ? -1 : real(fd);
}
