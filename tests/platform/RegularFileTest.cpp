// OpenRegularFile: files open with their size; folders, FIFOs and missing files are
// refused at once with their reason.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
    // Starting from -1, the check for 0 below shows that a successful open sets error itself.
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
    // An empty name joined to the folder gives the folder's own path with a trailing separator,
    // hence EISDIR.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenRegularFile(dir / row.name, size, error), -1);
        EXPECT_EQ(error, row.error);
    }
}

// OpenForWriting: Truncate empties an existing file and never makes one; CreateNew makes a
// file and never touches one that is there.
TEST(RegularFile, OpensForWriting)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "old.txt", "old content");

    FileDescriptor fd = OpenForWriting(dir / "old.txt", WriteOpen::Truncate);
    ASSERT_TRUE(fd.IsOpen());
    // Shorter than the old text on purpose: without truncation the file would read "new content".
    ASSERT_TRUE(fd.WriteAll("new", 3));
    ASSERT_TRUE(fd.Close());
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "old.txt"), "new");

    // Cleared so that ENOENT below can't be left over from an earlier call. The temporary
    // descriptor is destroyed before errno is read, so its destructor must leave errno alone.
    errno = 0;
    EXPECT_FALSE(OpenForWriting(dir / "missing.txt", WriteOpen::Truncate).IsOpen());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));

    fd = OpenForWriting(dir / "new.txt", WriteOpen::CreateNew);
    ASSERT_TRUE(fd.IsOpen());
    ASSERT_TRUE(fd.WriteAll("log", 3));
    ASSERT_TRUE(fd.Close());
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "new.txt"), "log");
    // umask can only be read by setting it, so the old mask is put back at once. With a mask of
    // 022 the new file must have mode 0644, with 077 mode 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u & ~mask);

    EXPECT_FALSE(OpenForWriting(dir / "old.txt", WriteOpen::CreateNew).IsOpen());
    EXPECT_EQ(errno, EEXIST);
    // Still the text from the truncating write above: the refused CreateNew changed nothing.
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "old.txt"), "new");
}
