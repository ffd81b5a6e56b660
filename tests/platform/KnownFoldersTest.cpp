/*
 * Checks that the configuration folder follows XDG_CONFIG_HOME only when that is absolute, else
 * .config under HOME, and that the executable's path and module folder agree.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/KnownFolders.h"
#include "support/TestSupport.h"

TEST(KnownFolders, ConfigurationFolder)
{
    {
        lvtest::ScopedEnv home("HOME", "/home/someone");
        lvtest::ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-user");
        EXPECT_EQ(GetAppDataFolder(), "/etc/xdg-user");
        config.Set("relative/ignored");
        EXPECT_EQ(GetAppDataFolder(), "/home/someone/.config");
        config.Set(nullptr);
        EXPECT_EQ(GetAppDataFolder(), "/home/someone/.config");
    }

    EXPECT_TRUE(std::filesystem::is_directory(GetModuleFolder()));
}

// The executable is this test program, links resolved, in the module folder.
TEST(KnownFolders, ExecutablePath)
{
    const std::filesystem::path exe = GetExecutablePath();
    EXPECT_TRUE(exe.is_absolute());
    // symlink_status does not follow a final link, so a path that still is one fails here.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(exe)));
    EXPECT_EQ(exe.filename(), "test_platform");
    EXPECT_EQ(exe.parent_path(), GetModuleFolder());
}
