// A program of our own run beside this one and spoken to over a socket pair: the socket is
// its standard input and output, its error output goes nowhere, and it gets no other
// descriptor of ours and no environment. Reads and writes wait until a deadline; a helper
// that is gone or late is stopped, never waited for without end, and never raises SIGPIPE
// here.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "platform/FileDescriptor.h"

class HelperProcess {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    HelperProcess() = default;
    ~HelperProcess() { Stop(); }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts `program` (stopping one that runs); false when it cannot be started.
    bool Start(const std::filesystem::path& program);
    bool IsRunning() const { return m_pid > 0; }
    // The helper's process id; 0 when none runs.
    pid_t GetId() const { return IsRunning() ? m_pid : 0; }

    // All `size` bytes, before the deadline; false when the helper is gone, closed its end or
    // is late.
    bool Write(const void* data, size_t size, Deadline deadline);
    bool Read(void* data, size_t size, Deadline deadline);

    // Kills the helper and collects it; nothing when none runs.
    void Stop();

private:
    // Waits until the socket is ready for `events` (poll's); false at the deadline or on a
    // hang-up with nothing left to read.
    bool Wait(short events, Deadline deadline) const;

    pid_t m_pid = -1;
    FileDescriptor m_socket;
};
