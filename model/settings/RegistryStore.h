// Registry mode of the settings store. Linux has no registry, so this stand-in keeps the
// values in memory for the run only: sections and keys compare without regard to case,
// and every value keeps its type (a number read as text gives the default, as a registry
// value of another type does).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "model/settings/ProfileStore.h"

class RegistryStore final : public ProfileStore {
public:
    // int: a DWORD value; wstring: a string value; string: a binary value.
    using Value = std::variant<int, std::wstring, std::string>;

    bool IsRegistry() const override { return true; }
    int GetInt(std::wstring_view section, std::wstring_view key, int def) const override;
    bool WriteInt(std::wstring_view section, std::wstring_view key, int value) override;
    std::wstring GetString(std::wstring_view section, std::wstring_view key,
                           std::wstring_view def) const override;
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) override;
    bool GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const override;
    bool WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes) override;
    bool DeleteKey(std::wstring_view section, std::wstring_view key) override;
    bool DeleteSection(std::wstring_view section) override;
    bool Flush() override { return true; }

    // Every value with its section and name as first written, sections and then values in
    // the order of their folded names (the registry lists sub-keys alphabetically).
    void ForEachValue(const std::function<void(std::wstring_view section, std::wstring_view name,
                                               const Value& value)>& visit) const;

private:
    struct Named {
        std::wstring name; // as first written
        Value value;
    };
    struct Section {
        std::wstring name;                    // as first written
        std::map<std::wstring, Named> values; // by folded names
    };
    const Value* Find(std::wstring_view section, std::wstring_view key) const;
    void Set(std::wstring_view section, std::wstring_view key, Value value);

    mutable std::mutex m_mutex;
    std::map<std::wstring, Section> m_sections; // by folded names
};
