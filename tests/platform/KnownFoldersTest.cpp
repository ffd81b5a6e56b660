#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/KnownFolders.h"

TEST(KnownFolders, ConfigurationFolder)
{
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    auto config = saved("XDG_CONFIG_HOME"), home = saved("HOME");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/etc/xdg-user", 1);
    EXPECT_EQ(GetAppDataFolder(), "/etc/xdg-user");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetAppDataFolder(), "/home/someone/.config");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetAppDataFolder(), "/home/someone/.config");
    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);

    EXPECT_TRUE(std::filesystem::is_directory(GetModuleFolder()));
}
