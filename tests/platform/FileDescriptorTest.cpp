// ReadAt: exact reads at any offset that leave the file position alone; a read that
// reaches the end first fails with errno 0, a failed read with its errno.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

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
