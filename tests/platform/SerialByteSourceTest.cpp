// SerialByteSource over a pseudo-terminal: the line set up raw at the rate asked for, bytes
// through as they come, a silent line ending a read after the time-out, a stuck one a
// write, and a cancel from another thread ending a wait at once.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "platform/SerialByteSource.h"
#include "platform/SerialPorts.h"
#include "support/PseudoTerminal.h"

TEST(SerialByteSource, ReadsARawLineWithTimeOut)
{
    lvtest::PseudoTerminal terminal(7);
    ASSERT_TRUE(terminal.IsOpen());
    SerialByteSource source;
    EXPECT_FALSE(source.Open(7, 4801, 200)); // not a standard rate
    ASSERT_TRUE(source.Open(7, 9600, 250));

    // The master side sees the line's settings.
    termios tio{};
    ASSERT_EQ(::tcgetattr(terminal.Master(), &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u); // raw: no line editing, no echo
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 3); // 250 ms rounded up to tenths

    // CR and LF pass unchanged, which a line in cooked mode would not keep.
    const std::string bytes = "$GPRMC\r\n\x01\xff";
    ASSERT_TRUE(terminal.Write(bytes));
    std::string read;
    char buffer[64];
    while (read.size() < bytes.size()) {
        const size_t n = source.Read(buffer, sizeof buffer);
        ASSERT_GT(n, 0u);
        read.append(buffer, n);
    }
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u); // silent: back after the time-out

    source.Close();
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}

TEST(SerialByteSource, ExclusiveWritesAndPurges)
{
    lvtest::PseudoTerminal terminal(7);
    ASSERT_TRUE(terminal.IsOpen());
    SerialByteSource source;
    ASSERT_TRUE(source.Open(7, 9600, 200, 500));
    // The port is ours alone: a second open fails, except for root, which the kernel
    // lets through; the flag behind it shows either way.
    {
        FileDescriptor second(::open(ComPortDevicePath(7).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        int exclusive = 0;
        if (second.IsOpen())
            EXPECT_TRUE(::ioctl(second.Get(), TIOCGEXCL, &exclusive) == 0 && exclusive);
        else
            EXPECT_EQ(errno, EBUSY);
    }

    ASSERT_TRUE(source.Write("\x10\x03", 2));
    char buffer[16];
    ASSERT_EQ(::read(terminal.Master(), buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "\x10\x03");

    // Bytes waiting before a purge are gone; those after it arrive.
    ASSERT_TRUE(terminal.Write("old"));
    ASSERT_EQ(source.Read(buffer, 1), 1u); // the line has delivered them
    source.Purge();
    ASSERT_TRUE(terminal.Write("new"));
    std::string read;
    while (read.size() < 3) {
        const size_t n = source.Read(buffer, sizeof buffer);
        ASSERT_GT(n, 0u);
        read.append(buffer, n);
    }
    EXPECT_EQ(read, "new");
}

// A pseudo-terminal outlives the descriptor that set its exclusive flag: the flag must be
// cleared on the way out, or no other user opens the port again.
TEST(SerialByteSource, GivesExclusiveUseBackOnCloseAndDestruction)
{
    lvtest::PseudoTerminal terminal(7);
    ASSERT_TRUE(terminal.IsOpen());
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        {
            SerialByteSource source;
            ASSERT_TRUE(source.Open(7, 9600, 200));
            if (!destroy)
                source.Close();
        }
        FileDescriptor next(::open(ComPortDevicePath(7).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        ASSERT_TRUE(next.IsOpen()) << std::strerror(errno);
        int exclusive = 1;
        ASSERT_EQ(::ioctl(next.Get(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0);
    }
}

TEST(SerialByteSource, WriteToAStuckLineEndsAfterItsTimeOut)
{
    lvtest::PseudoTerminal terminal(7);
    ASSERT_TRUE(terminal.IsOpen());
    SerialByteSource source;
    ASSERT_TRUE(source.Open(7, 9600, 100, 300));
    // Nobody reads the master side: the pseudo-terminal's buffer fills and the write waits.
    const std::string block(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(source.Write(block.data(), block.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(SerialByteSource, CancelEndsAWaitOnAnotherThread)
{
    lvtest::PseudoTerminal terminal(7);
    ASSERT_TRUE(terminal.IsOpen());
    SerialByteSource source;
    ASSERT_TRUE(source.Open(7, 9600, 60000));
    std::chrono::steady_clock::time_point cancelled;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancelled = std::chrono::steady_clock::now();
        source.Cancel();
    });
    char buffer[8];
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();
    EXPECT_LT(ended - cancelled, std::chrono::seconds(2)); // not the minute of the time-out

    // Cancelled stays cancelled: data waiting is not read, nothing is written.
    ASSERT_TRUE(terminal.Write("x"));
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(source.Write("y", 1));
    source.ResetCancel();
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 1u);
}
