#include "platform/SerialByteSource.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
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
    default:
        return 0;
    }
}

} // namespace

bool SerialByteSource::Open(unsigned number, unsigned baud, unsigned timeoutMs)
{
    Close();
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
    // No minimum count: a read returns what came within the time-out, so a silent port
    // ends a read instead of blocking the worker.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = static_cast<cc_t>(std::min(255u, timeoutMs / 100 + (timeoutMs % 100 != 0)));
    if (::tcsetattr(fd.Get(), TCSANOW, &tio) != 0)
        return false;
    // Reads wait again, now for VTIME rather than for ever.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;
    ::ioctl(fd.Get(), TIOCEXCL);
    m_fd = std::move(fd);
    return true;
}
