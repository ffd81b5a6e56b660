// OpenRegularFile: files open with their size; folders, FIFOs and missing files are
// refused at once with their reason.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"
#include "support/TestSupport.h"

TEST(RegularFile, OpensFilesAndRefusesTheRest)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.txt", "12345");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    uint64_t size = 0;
    int error = -1;
    const FileDescriptor fd(OpenRegularFile(dir / "a.txt", size, error));
    ASSERT_TRUE(fd.IsOpen());
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(error, 0);
    char bytes[8] = {};
    EXPECT_EQ(::read(fd.Get(), bytes, sizeof bytes), 5);

    const struct {
        const char* name;
        int error;
    } refused[] = {{"", EISDIR}, {"pipe", EINVAL}, {"missing", ENOENT}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenRegularFile(dir / row.name, size, error), -1);
        EXPECT_EQ(error, row.error);
    }
}
