#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

// ReadAt: exact reads at any offset that leave the file position alone; a read that
// reaches the end first fails with errno 0, a failed read with its errno.
TEST(FileDescriptor, ReadAtReadsExactlyOrFails)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.bin", "0123456789");
    FileDescriptor fd(::open((dir / "a.bin").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.IsOpen());

    char bytes[4] = {};
    ASSERT_TRUE(fd.ReadAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    ASSERT_TRUE(fd.ReadAt(0, bytes, 0));
    EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 0); // the position did not move

    errno = EINVAL;
    EXPECT_FALSE(fd.ReadAt(8, bytes, 4)); // two bytes short
    EXPECT_EQ(errno, 0);
    EXPECT_FALSE(fd.ReadAt(10, bytes, 1));
    EXPECT_EQ(errno, 0);

    EXPECT_FALSE(FileDescriptor().ReadAt(0, bytes, 1));
    EXPECT_EQ(errno, EBADF);
}

// WriteAt: every byte at the offset, the file position left alone, a hole before it; a
// write cut short by the file-size limit goes on and reports the failure of the rest.
TEST(FileDescriptor, WriteAtWritesAllOrFails)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.bin", "0123456789");
    FileDescriptor fd(::open((dir / "a.bin").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(fd.IsOpen());

    ASSERT_TRUE(fd.WriteAt(2, "ab", 2));
    ASSERT_TRUE(fd.WriteAt(12, "yz", 2));
    EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 0);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "a.bin"), std::string("01ab456789\0\0yz", 14));
    ASSERT_TRUE(fd.Seek(8));
    char bytes[2] = {};
    ASSERT_EQ(::read(fd.Get(), bytes, 2), 2);
    EXPECT_EQ(std::string(bytes, 2), "89");

    // Beyond the limit a write stops short (SIGXFSZ ignored, as the write then fails
    // with EFBIG instead of ending the process); the bytes below it are written.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    const bool wrote = fd.WriteAt(14, "ABCDEF", 6);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "a.bin").substr(12), "yzAB");

    EXPECT_FALSE(FileDescriptor().WriteAt(0, "x", 1));
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(FileDescriptor().Seek(0));
}
