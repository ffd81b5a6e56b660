/*
 * Checks that files are compared by what their paths lead to, not by spelling or content. One test
 * asks IsSameFile about pairs of paths, the other compares the FileIdentity values that
 * GetFileIdentity fills in.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/SameFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(SameFileTest, LinksAndOtherSpellingsNameTheSameFile)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "map.img", "IMG");
    lvtest::WriteFileBytes(dir / "copy.img", "IMG");
    fs::create_hard_link(dir / "map.img", dir / "hard.img");
    fs::create_symlink(dir / "map.img", dir / "soft.img");
    // Must exist, or the "sub/../map.img" spelling below would not resolve.
    fs::create_directory(dir / "sub");

    const struct {
        fs::path other;
        bool same;
    } cases[] = {
        {dir / "map.img", true},      {dir / "sub" / ".." / "map.img", true},
        {dir / "hard.img", true},     {dir / "soft.img", true},
        {dir / "copy.img", false}, // equal bytes are not the same file
        {dir / "missing.img", false}, {dir / "sub", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other.string());
        EXPECT_EQ(IsSameFile(dir / "map.img", c.other), c.same);
        // Asked both ways round, as the answer must not depend on the order.
        EXPECT_EQ(IsSameFile(c.other, dir / "map.img"), c.same);
    }
    // Equal paths are not enough: a file that is missing is not even the same as itself.
    EXPECT_FALSE(IsSameFile(dir / "missing.img", dir / "missing.img"));
}

TEST(SameFileTest, IdentityOfAFolderFollowsALinkToIt)
{
    lvtest::TempDir dir;
    fs::create_directory(dir / "tracks");
    fs::create_directory_symlink(dir / "tracks", dir / "link");
    FileIdentity folder, link, parent;
    ASSERT_TRUE(GetFileIdentity(dir / "tracks", folder));
    ASSERT_TRUE(GetFileIdentity(dir / "link", link));
    ASSERT_TRUE(GetFileIdentity(dir.Path(), parent));
    EXPECT_EQ(folder, link);
    EXPECT_NE(folder, parent);
    EXPECT_FALSE(GetFileIdentity(dir / "none", folder));
}
