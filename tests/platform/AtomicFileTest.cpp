#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

size_t FilesIn(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, ReplacesContentAndKeepsPermissions)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.txt";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    EXPECT_EQ(lvtest::ReadFileBytes(path), "first");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(path, std::string("se\0cond", 7)));
    EXPECT_EQ(lvtest::ReadFileBytes(path), std::string("se\0cond", 7));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFile, FollowsSymbolicLink)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "target", "old");
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_TRUE(WriteFileAtomically(dir / "link", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "target"), "new");
}

TEST(AtomicFile, FailedWriteLeavesOldFile)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.txt";
    lvtest::WriteFileBytes(path, "old content");
    {
        lvtest::FileSizeLimit limit(16);
        EXPECT_FALSE(WriteFileAtomically(path, std::string(1000, 'x')));
    }
    EXPECT_EQ(lvtest::ReadFileBytes(path), "old content");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);   // no temporary file left behind
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "a.txt", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir.Path(), "x"));   // a folder is never replaced
}
