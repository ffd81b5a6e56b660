// Where the settings live: chosen once at start-up from the "IniFile" argument, an ini
// file next to the program, or one in the user's configuration folder; the in-memory
// registry stand-in when no file can be made.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "model/settings/ProfileStore.h"

class RegistryStore;

// The ini file's name.
inline constexpr const char kSettingsIniName[] = "Lomvarendo.ini";

struct SettingsStoreLocation {
    bool registry = false;
    std::filesystem::path iniPath; // when not registry
};

// The choice:
// 1. An "IniFile" value with a folder names the file when that folder exists (else it is
//    ignored); a bare name means that name in the program's folder.
// 2. "Lomvarendo.ini" in the program's folder when it exists there.
// 3. "Lomvarendo.ini" in the folder "Lomvarendo" of the configuration folder, which is
//    made when missing.
// 4. The registry stand-in when there is no configuration folder or it cannot be made.
SettingsStoreLocation FindSettingsStore(std::wstring_view iniFileArgument,
                                        const std::filesystem::path& programFolder,
                                        const std::filesystem::path& appDataFolder);

// Opens the chosen store. A missing ini file is created holding only the byte-order
// mark, and then receives every value of `oldRegistry` when one is given; one in the ANSI
// code page (and at most 0xFFFFF bytes) is converted to UTF-16LE.
std::shared_ptr<ProfileStore> OpenSettingsStore(const SettingsStoreLocation& location,
                                                const RegistryStore* oldRegistry = nullptr);

// Start-up's step: finds the store with the program's own folders, opens it and makes it
// the active store. While the active store is still the registry stand-in, a new ini file
// takes over its values.
std::shared_ptr<ProfileStore> ChooseSettingsStore(std::wstring_view iniFileArgument);

// Copies the registry's values into the ini store: texts as they are, numbers as "%d",
// binary values in parts of 1024 bytes ("%s.%u", two letters a byte) and an empty part
// after the last; other kinds, and the values outside any section, are left out. False
// when the store refused a write.
bool MigrateRegistryToIni(const RegistryStore& registry, ProfileStore& ini);
