#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

// GetFileStatus: a file, a folder and anything else, links followed, with what stat(2)
// tells; a missing path fails with its errno.
TEST(FileSystemTest, StatusOfWhatAPathNames)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.txt", "12345");
    fs::permissions(dir / "a.txt", fs::perms(0640));
    fs::create_symlink(dir / "a.txt", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    FileStatus status;
    ASSERT_TRUE(GetFileStatus(dir / "link", status));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.txt").c_str(), &st), 0);
    EXPECT_EQ(status.type, FileStatus::Type::Regular);
    EXPECT_EQ(status.size, 5u);
    EXPECT_EQ(status.permissions, 0640u);
    EXPECT_EQ(status.device, st.st_dev);
    EXPECT_EQ(status.inode, st.st_ino);
    EXPECT_EQ(status.modifiedNs, uint64_t(st.st_mtim.tv_sec) * 1000000000u + uint64_t(st.st_mtim.tv_nsec));

    ASSERT_TRUE(GetFileStatus(dir.Path(), status));
    EXPECT_EQ(status.type, FileStatus::Type::Folder);
    ASSERT_TRUE(GetFileStatus(dir / "pipe", status));
    EXPECT_EQ(status.type, FileStatus::Type::Other);

    EXPECT_FALSE(GetFileStatus(dir / "missing", status));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(GetFileStatus(dir / "a.txt" / "below", status));
    EXPECT_EQ(errno, ENOTDIR);
}

// RemoveFile removes a file's name, a link rather than its target, and never a folder.
TEST(FileSystemTest, RemovesFilesOnly)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.txt", "a");
    fs::create_symlink(dir / "a.txt", dir / "link");
    fs::create_directory(dir / "empty");

    EXPECT_TRUE(RemoveFile(dir / "link"));
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_TRUE(RemoveFile(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "a.txt"));

    EXPECT_FALSE(RemoveFile(dir / "a.txt"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(RemoveFile(dir / "empty"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "empty"));
}

TEST(FileSystemTest, WritableAndFreeSpace)
{
    lvtest::TempDir dir;
    EXPECT_TRUE(IsWritable(dir.Path()));
    EXPECT_FALSE(IsWritable(dir / "missing"));
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms(0555));
    if (::geteuid() != 0) { // root may write anywhere
        EXPECT_FALSE(IsWritable(dir / "locked"));
    }
    fs::permissions(dir / "locked", fs::perms(0755));

    // What the user may write, as the standard library sees it too (within what other
    // programs write meanwhile).
    const uint64_t free = GetFreeSpace(dir.Path());
    const uint64_t expected = fs::space(dir.Path()).available;
    EXPECT_NE(free, UINT64_MAX);
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(expected), 256.0 * (1 << 20));
    EXPECT_EQ(GetFreeSpace(dir / "missing"), UINT64_MAX);
}
