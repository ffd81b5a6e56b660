/*
 * Seals and opens data with a key kept in a file. The key is made on first sealing, readable by
 * its owner only, and reused later; opening must fail when the data, the key or the key's
 * permissions are wrong.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/DataProtection.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(DataProtection, RoundTripAndKeyFile)
{
    lvtest::TempDir dir;
    // The folder "app" does not exist yet, so sealing has to create it along with the key: 0700
    // for the folder, 0600 for the file.
    fs::path key = dir / "app" / "user.key";
    std::string secret = "pass\0word \xC3\xA4";
    std::string sealed, opened;
    ASSERT_TRUE(ProtectData(secret, sealed, key));
    EXPECT_EQ(sealed.find("pass"), std::string::npos);
    EXPECT_TRUE(IsProtectedData(sealed));
    ASSERT_TRUE(UnprotectData(sealed, opened, key));
    EXPECT_EQ(opened, secret);

    EXPECT_EQ(fs::status(key).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(key.parent_path()).permissions(), fs::perms::owner_all);

    // A second seal of the same text differs (fresh nonce) and the key is reused.
    std::string again;
    ASSERT_TRUE(ProtectData(secret, again, key));
    EXPECT_NE(again, sealed);
    ASSERT_TRUE(UnprotectData(again, opened, key));

    std::string empty;
    ASSERT_TRUE(ProtectData("", empty, key));
    ASSERT_TRUE(UnprotectData(empty, opened, key));
    EXPECT_EQ(opened, "");
}

TEST(DataProtection, RefusesWhatItCannotTrust)
{
    lvtest::TempDir dir;
    fs::path key = dir / "user.key";
    std::string sealed, opened = "unchanged";
    ASSERT_TRUE(ProtectData("secret", sealed, key));

    std::string tampered = sealed;
    // Flips a single bit, which has to be enough for a refusal.
    tampered.back() ^= 1;
    EXPECT_FALSE(UnprotectData(tampered, opened, key));
    EXPECT_FALSE(UnprotectData("secret", opened, key));
    EXPECT_FALSE(UnprotectData(sealed, opened, dir / "other.key")); // no such key: none made
    EXPECT_FALSE(fs::exists(dir / "other.key"));
    std::string otherSealed;
    // Now the other key exists, so the next failure comes from a wrong key and not from a missing
    // one.
    ASSERT_TRUE(ProtectData("x", otherSealed, dir / "other.key"));
    EXPECT_FALSE(UnprotectData(sealed, opened, dir / "other.key"));
    EXPECT_EQ(opened, "unchanged");

    // A key others may read is not used, and not replaced either.
    fs::permissions(key, fs::perms::group_read, fs::perm_options::add);
    // A refused key must stay byte for byte: replacing it would make data sealed with it
    // impossible to open.
    std::string before = lvtest::ReadFileBytes(key);
    EXPECT_FALSE(UnprotectData(sealed, opened, key));
    EXPECT_FALSE(ProtectData("secret", sealed, key));
    EXPECT_EQ(lvtest::ReadFileBytes(key), before);
    EXPECT_FALSE(ProtectData("secret", sealed, fs::path()));
}
