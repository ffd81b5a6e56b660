// The settings store behind the profile operations: an ini file (IniFile) or, where no
// file can be made, the stand-in for the registry (RegistryStore). Start-up chooses one
// and makes it the active store; every profile operation works on the active store.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // Registry mode keeps binary values whole; ini mode splits them into parts.
    virtual bool IsRegistry() const = 0;

    virtual int GetInt(std::wstring_view section, std::wstring_view key, int def) const = 0;
    virtual bool WriteInt(std::wstring_view section, std::wstring_view key, int value) = 0;
    virtual std::wstring GetString(std::wstring_view section, std::wstring_view key,
                                   std::wstring_view def) const = 0;
    virtual bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) = 0;
    // False, with `bytes` unchanged, when the value is missing (in an ini file also when
    // it is empty).
    virtual bool GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const = 0;
    virtual bool WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes) = 0;
    virtual bool DeleteKey(std::wstring_view section, std::wstring_view key) = 0;
    virtual bool DeleteSection(std::wstring_view section) = 0;
    // Makes the changes so far permanent; true when nothing is left unwritten.
    virtual bool Flush() = 0;
};

// The active store; an empty registry-mode store until start-up sets one.
std::shared_ptr<ProfileStore> ActiveProfileStore();
// Makes `store` the active one (null restores the empty registry-mode store) and returns
// the previous one. The previous store is not flushed here.
std::shared_ptr<ProfileStore> SetActiveProfileStore(std::shared_ptr<ProfileStore> store);
