#include "model/settings/SettingsStore.h"

#include "model/settings/IniFile.h"
#include "model/settings/Profile.h"
#include "model/settings/RegistryStore.h"
#include "model/text/TextEncoding.h"
#include "platform/KnownFolders.h"

namespace {

// In bytes: 0xFFFFF is 1048575, one short of 1 MiB. A larger ANSI file is still opened and used,
// but keeps its encoding.
constexpr uintmax_t kLargestConverted = 0xFFFFF;

} // namespace

SettingsStoreLocation FindSettingsStore(std::wstring_view iniFileArgument,
                                        const std::filesystem::path& programFolder,
                                        const std::filesystem::path& appDataFolder)
{
    std::error_code ec;
    if (!iniFileArgument.empty()) {
        std::filesystem::path given(WideToUtf8(iniFileArgument));
        // A name without a slash settles the choice here, even when no such file exists yet. A
        // name with one falls through to the later choices when its folder is missing.
        if (iniFileArgument.find(L'/') == std::wstring_view::npos)
            return {false, programFolder / given};
        std::filesystem::path folder = given.parent_path();
        if (folder.empty())
            folder = "/";
        if (std::filesystem::is_directory(folder, ec))
            return {false, given};
    }
    std::filesystem::path besideProgram = programFolder / kSettingsIniName;
    if (!programFolder.empty() && std::filesystem::exists(besideProgram, ec) &&
        !std::filesystem::is_directory(besideProgram, ec))
        return {false, besideProgram};
    if (appDataFolder.empty())
        return {true, {}};
    std::filesystem::path folder = appDataFolder / kAppFolderName;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // The folder itself is tested again, not the result of create_directories, so one that
        // appeared in the meantime counts as well.
        if (!std::filesystem::is_directory(folder, ec))
            return {true, {}};
    }
    return {false, folder / kSettingsIniName};
}

std::shared_ptr<ProfileStore> OpenSettingsStore(const SettingsStoreLocation& location,
                                                const RegistryStore* oldRegistry)
{
    if (location.registry)
        return std::make_shared<RegistryStore>();
    auto ini = std::make_shared<IniFile>(location.iniPath);
    switch (ini->FoundEncoding()) {
    case IniFile::Encoding::Missing:
        // The one move of older settings: only into a file made just now.
        if (ini->Rewrite() && oldRegistry && MigrateRegistryToIni(*oldRegistry, *ini))
            ini->Flush();
        break;
    case IniFile::Encoding::Empty:
        ini->Rewrite();
        break;
    case IniFile::Encoding::Ansi:
        if (ini->FoundSize() <= kLargestConverted)
            ini->Rewrite();
        break;
    default:
        break;
    }
    return ini;
}

std::shared_ptr<ProfileStore> ChooseSettingsStore(std::wstring_view iniFileArgument)
{
    std::shared_ptr<ProfileStore> previous = ActiveProfileStore();
    auto registry = std::dynamic_pointer_cast<RegistryStore>(previous);
    std::shared_ptr<ProfileStore> store = OpenSettingsStore(
        FindSettingsStore(iniFileArgument, GetModuleFolder(), GetAppDataFolder()), registry.get());
    SetActiveProfileStore(store);
    return store;
}

bool MigrateRegistryToIni(const RegistryStore& registry, ProfileStore& ini)
{
    bool ok = true;
    registry.ForEachValue(
        [&](std::wstring_view section, std::wstring_view name, const RegistryStore::Value& value) {
            if (section.empty())
                return;
            // The write stands before `&& ok`, so one refused value turns the result false but
            // does not keep the later ones from being copied.
            if (const int* number = std::get_if<int>(&value))
                ok = ini.WriteString(section, name, std::to_wstring(*number)) && ok;
            else if (const std::wstring* text = std::get_if<std::wstring>(&value))
                ok = ini.WriteString(section, name, *text) && ok;
            else if (const std::string* bytes = std::get_if<std::string>(&value))
                ProfileWriteBinaryParts(ini, section, name, *bytes);
        });
    return ok;
}
