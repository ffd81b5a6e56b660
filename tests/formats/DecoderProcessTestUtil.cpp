/*
 * Runs a decoder executable as a child process whose standard input is one end of a socket pair,
 * and talks to it over the other end. The constructor spawns it, Decode writes a request with its
 * bytes and reads the answer from the same socket, and Wait closes the socket and reaps the child.
 * StatusKb reads /proc, so it has to be called before Wait, which forgets the pid.
 */
#include "DecoderProcessTestUtil.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "support/TestSupport.h"

namespace decodertest {

namespace {

// A stream socket may take fewer bytes than offered, so the loop goes on from where each write
// stopped. EINTR is retried; any other error gives up.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace

OwnDecoder::OwnDecoder(const std::vector<std::string>& environment)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 0 stays open across the exec, while SOCK_CLOEXEC closes both original
    // ends in the child.
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    const std::string path = (lvtest::BinaryDir() / "app" / "lomvarendo-imagedecoder").string();
    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    // The child gets these entries alone and inherits nothing from the test's own environment.
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    // With the parent's copy of the child's end closed, a read here sees end of file once the
    // child is gone.
    m_socket = pair[0];
}

OwnDecoder::~OwnDecoder()
{
    Wait();
}

formats::detail::DecodeResult OwnDecoder::Decode(std::string_view bytes,
                                                 formats::detail::DecoderRequest request)
{
    // Sequence and length are set here, over whatever the caller put in them; the first request is
    // number 1.
    request.sequence = ++m_sequence;
    request.length = bytes.size();
    if (m_socket < 0 || !WriteAll(m_socket, &request, sizeof request) ||
        !WriteAll(m_socket, bytes.data(), bytes.size()))
        return {};
    return formats::detail::ReadDecoderAnswer(
        [this](void* data, size_t size) {
            auto* at = static_cast<char*>(data);
            while (size > 0) {
                const ssize_t got = ::read(m_socket, at, size);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                at += got;
                size -= static_cast<size_t>(got);
            }
            return true;
        },
        request);
}

long OwnDecoder::StatusKb(const std::string& key) const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string name;
    long value = -1;
    while (status >> name) {
        if (name == key && status >> value)
            return value;
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

int OwnDecoder::Wait()
{
    // Closed before the wait, so that a child reading its next request sees end of file instead of
    // both sides waiting on each other.
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    // Stays -1 when there is no child left to reap, so the destructor may follow an explicit Wait.
    int status = -1;
    if (m_pid > 0) {
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    return status;
}

} // namespace decodertest
