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
