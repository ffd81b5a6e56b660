/*
 * Spawns a program with one end of a socket pair as its standard input and keeps the other end to
 * talk over. Write and Read move their bytes in a loop, asking Wait before each turn whether the
 * socket is ready and time is left. Stop ends the helper and leaves the object ready for another
 * Start.
 */
#include "platform/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <string>

bool HelperProcess::Start(const std::filesystem::path& program)
{
    Stop();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // Owning both ends from here closes them on each early return. The helper's end is closed here
    // after a successful start too, so that its exit shows as a hang-up on ours.
    FileDescriptor ours(ends[0]), theirs(ends[1]);
    // Large buffers: an answer of hundreds of megabytes crosses in fewer turns.
    const int buffer = 4 << 20;
    for (const int end : ends) {
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // dup2 clears close-on-exec on the copy; the helper closes whatever else it inherits.
    const bool planned =
        ::posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDIN_FILENO) == 0 &&
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // Default signal handling in the helper, whatever this process set (SIGPIPE ignored …).
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // argv wants writable characters, so the name is a local copy that outlives the spawn call.
    std::string name = program.string();
    char* argv[] = {name.data(), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so anything but 0 is a failure.
    const int failed = planned ? ::posix_spawn(&pid, name.c_str(), &actions, &attributes, argv, envp) : -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return false;
    m_pid = pid;
    m_socket = std::move(ours);
    return true;
}

void HelperProcess::Stop()
{
    m_socket.Reset();
    // kill with 0 or a negative id would address a group of processes, so it must not be reached
    // without a helper.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

bool HelperProcess::Wait(short events, Deadline deadline) const
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // The cast rounds towards zero, so less than a millisecond left already counts as late.
        if (left <= 0)
            return false;
        pollfd entry{m_socket.Get(), events, 0};
        // One poll waits a minute at most and the loop then works out the rest anew: a deadline 90
        // seconds away takes a turn of 60 and one of 30.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno != EINTR)
            return false;
        // A hang-up counts as ready, because bytes may still be buffered; the recv or send that
        // follows finds the end.
        if (ready > 0)
            return (entry.revents & events) != 0 || (entry.revents & POLLHUP) != 0;
    }
}

bool HelperProcess::Write(const void* data, size_t size, Deadline deadline)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        if (!m_socket.IsOpen() || !Wait(POLLOUT, deadline))
            return false;
        // Ready does not mean room for all of size. A blocking send could sit past the deadline,
        // whereas this one takes what fits and goes back to Wait.
        const ssize_t put = ::send(m_socket.Get(), at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool HelperProcess::Read(void* data, size_t size, Deadline deadline)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        if (!m_socket.IsOpen() || !Wait(POLLIN, deadline))
            return false;
        const ssize_t got = ::recv(m_socket.Get(), at, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means that the helper closed its end; the buffer may by then hold part of the answer.
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}
