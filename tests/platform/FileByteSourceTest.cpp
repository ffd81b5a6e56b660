// FileByteSource: a file's bytes and its last-write time; a FIFO refused without waiting.
#include <sys/stat.h>
#include <sys/time.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/FileByteSource.h"
#include "support/TestSupport.h"

TEST(FileByteSource, ReadsRegularFilesOnly)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.log", "12345");
    const timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes((dir / "a.log").c_str(), times), 0);

    FileByteSource source;
    int64_t time = 0;
    EXPECT_FALSE(source.GetLastWriteTime(time));
    ASSERT_TRUE(source.Open(dir / "a.log"));
    ASSERT_TRUE(source.GetLastWriteTime(time));
    EXPECT_EQ(time, 1700000000);
    char buffer[4];
    ASSERT_EQ(source.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    ASSERT_EQ(source.Read(buffer, sizeof buffer), 1u);
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);

    // Opening a FIFO for reading would wait for a writer; it is refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(source.Open(dir / "pipe"));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_FALSE(source.GetLastWriteTime(time));
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}
