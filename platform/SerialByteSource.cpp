/*
 * Drives a serial port through a non-blocking descriptor, with poll doing the waiting. Read, Write
 * and Sleep turn their time-out into a deadline once and compute what is left of it before each
 * wait, so interruptions do not lengthen it. Cancelling writes to an eventfd that is polled beside
 * the port; it stays readable, and so keeps later waits from succeeding, until ResetCancel empties
 * it. Open must succeed before bytes can flow, and it closes the previous port and clears a cancel
 * first.
 */
#include "platform/SerialByteSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/SerialPorts.h"

namespace {

speed_t BaudConstant(unsigned baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    // 0 marks an unsupported rate, which Open refuses before touching the device.
    default:
        return 0;
    }
}

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    // Rounds up, so that 0.3 ms left is a wait of 1 ms; rounding down would give poll 0 and report
    // a time-out too early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

} // namespace

SerialByteSource::SerialByteSource() : m_cancel(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

bool SerialByteSource::Open(unsigned number, unsigned baud, unsigned timeoutMs, unsigned writeTimeoutMs)
{
    Close();
    ResetCancel();
    m_timeoutMs = timeoutMs;
    m_writeTimeoutMs = writeTimeoutMs;
    const std::string device = ComPortDevicePath(number);
    const speed_t speed = BaudConstant(baud);
    if (device.empty() || speed == 0)
        return false;
    // Non-blocking while opening: without CLOCAL yet, the open of a port would wait for
    // the carrier line, which a GPS receiver never raises.
    FileDescriptor fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen())
        return false;
    termios tio{};
    if (::tcgetattr(fd.Get(), &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // No minimum count and the time-out in the line settings as well: the line also
    // behaves for a program that inherits the port and reads it blocking.
    tio.c_cc[VMIN] = 0;
    // VTIME counts tenths of a second in one byte, so the time-out is rounded up and capped at
    // 255: 250 ms becomes 3, and anything above 25.5 s becomes 255.
    tio.c_cc[VTIME] = static_cast<cc_t>(std::min(255u, timeoutMs / 100 + (timeoutMs % 100 != 0)));
    if (::tcsetattr(fd.Get(), TCSANOW, &tio) != 0)
        return false;
    // The descriptor stays non-blocking: reads and writes wait in poll, where a cancel
    // can end them.
    if (::ioctl(fd.Get(), TIOCEXCL) != 0)
        return false;
    // The member is set only after each step has succeeded; on an earlier return the local owner
    // closes the descriptor and the object stays closed.
    m_fd = std::move(fd);
    return true;
}

void SerialByteSource::Close()
{
    if (m_fd.IsOpen())
        ::ioctl(m_fd.Get(), TIOCNXCL);
    DescriptorByteSource::Close();
}

bool SerialByteSource::Wait(short events, int timeoutMs) const
{
    // Without an eventfd only the first entry is polled, and the second keeps the zero `revents`
    // it starts with.
    pollfd fds[2] = {{m_fd.Get(), events, 0}, {m_cancel.Get(), POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int n = ::poll(fds, m_cancel.IsOpen() ? 2 : 1, timeoutMs < 0 ? -1 : RemainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        // A cancel wins even when the port is ready at the same moment.
        if (n <= 0 || fds[1].revents != 0)
            return false;
        // An error or hang-up shows here too; the read or write after it fails.
        return fds[0].revents != 0;
    }
}

size_t SerialByteSource::Read(char* buffer, size_t size)
{
    if (!m_fd.IsOpen() || size == 0)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    for (;;) {
        if (!Wait(POLLIN, RemainingMs(deadline)))
            return 0;
        const ssize_t n = ::read(m_fd.Get(), buffer, size);
        if (n > 0)
            return static_cast<size_t>(n);
        // EAGAIN means the readiness was gone by the time of the read, so the loop waits again
        // within the same deadline.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return 0;
    }
}

bool SerialByteSource::Write(const void* data, size_t size)
{
    // The loop writes before it waits, so without this test a short write after a cancel would
    // still go out.
    if (!m_fd.IsOpen() || IsCancelled())
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_writeTimeoutMs);
    while (size > 0) {
        const ssize_t n = ::write(m_fd.Get(), bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Reached when the line took nothing for now. Bytes sent before a failure here are not
        // reported, so the caller cannot tell how many went out.
        if (!Wait(POLLOUT, RemainingMs(deadline)))
            return false;
    }
    return true;
}

void SerialByteSource::Purge()
{
    if (m_fd.IsOpen())
        ::tcflush(m_fd.Get(), TCIFLUSH);
}

void SerialByteSource::Cancel()
{
    // The eventfd adds this to its counter. Several cancels add up, and a single read clears them
    // all.
    const uint64_t one = 1;
    if (m_cancel.IsOpen())
        (void)!::write(m_cancel.Get(), &one, sizeof one);
}

void SerialByteSource::ResetCancel()
{
    uint64_t count;
    // The eventfd is non-blocking, so reading with no cancel pending returns at once instead of
    // hanging.
    if (m_cancel.IsOpen())
        (void)!::read(m_cancel.Get(), &count, sizeof count);
}

bool SerialByteSource::IsCancelled() const
{
    pollfd fd{m_cancel.Get(), POLLIN, 0};
    // A poll with no wait looks at the counter without reading it, so asking does not clear the
    // cancel.
    return m_cancel.IsOpen() && ::poll(&fd, 1, 0) > 0;
}

bool SerialByteSource::Sleep(unsigned ms) const
{
    pollfd fd{m_cancel.Get(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // With no eventfd, poll on zero descriptors is a plain sleep.
        const int n = ::poll(&fd, m_cancel.IsOpen() ? 1 : 0, RemainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0;
    }
}
