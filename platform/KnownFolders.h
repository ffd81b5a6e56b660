// Folders the program keeps its files in.
#pragma once

#include <filesystem>

// The name of the program's own folder below the user's configuration folder.
inline constexpr const char kAppFolderName[] = "Lomvarendo";

// The running executable, symbolic links resolved; empty when it cannot be found.
std::filesystem::path GetExecutablePath();
// The folder of the running executable; empty when it cannot be found.
std::filesystem::path GetModuleFolder();

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), the counterpart of
// the application-data folder; empty when neither is known. It need not exist yet.
std::filesystem::path GetAppDataFolder();
