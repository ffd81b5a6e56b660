// SerialByteSource over a pseudo-terminal: the line set up raw at the rate asked for, bytes
// through as they come, and a silent line ending a read after the time-out.
#include <termios.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/SerialByteSource.h"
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
