// A decoder process of the test's own, apart from the program's shared one: started fresh
// (its peak memory is one request's), with an environment the test chooses (a library
// preloaded into it), and waited for, so that the test sees how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/detail/ImageDecoderClient.h"

namespace decodertest {

class OwnDecoder {
public:
    explicit OwnDecoder(const std::vector<std::string>& environment = {});
    ~OwnDecoder();
    OwnDecoder(const OwnDecoder&) = delete;
    OwnDecoder& operator=(const OwnDecoder&) = delete;

    bool IsRunning() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Sends one request with its bytes and reads the answer as the program does.
    formats::detail::DecodeResult Decode(std::string_view bytes, formats::detail::DecoderRequest request);

    // A line of /proc/<pid>/status ("VmHWM:"), its number in kB; -1 when there is none.
    long StatusKb(const std::string& key) const;

    // Closes the socket and waits for the process: its wait status.
    int Wait();

private:
    pid_t m_pid = -1;
    int m_socket = -1;
    uint32_t m_sequence = 0;
};

} // namespace decodertest
