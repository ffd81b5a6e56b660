/*
 * Derives the folders from the running process and its user's environment, with an empty path for
 * failure.
 */
#include "platform/KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

std::filesystem::path GetExecutablePath()
{
    std::error_code ec;
    // The error_code overload reports a failed lookup without throwing.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::filesystem::path GetModuleFolder()
{
    return GetExecutablePath().parent_path();
}

std::filesystem::path GetAppDataFolder()
{
    // Relative values are to be ignored (XDG Base Directory Specification).
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    // An unset or relative HOME gives way to the home folder in the user database, which must be
    // absolute as well.
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return std::filesystem::path(home) / ".config";
}
