// Sets one stored field of a settings record from text, by its key in the store, the way a
// user editing the ini file would: the record is saved to a store in memory, the key is
// replaced there and the record loaded again. Byte values are given as hexadecimal
// text (as DumpSettings shows them).
#pragma once

#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "model/settings/ProfileStore.h"
#include "model/settings/Settings.h"

namespace lvtest {

// A store whose every value is text: integers read as the ini file reads them, bytes as
// hexadecimal. Keys compare without regard to case.
class TextProfileStore final : public ProfileStore {
public:
    bool IsRegistry() const override { return true; }
    int GetInt(std::wstring_view section, std::wstring_view key, int def) const override
    {
        const std::wstring* text = Find(section, key);
        if (!text)
            return def;
        wchar_t* end = nullptr;
        const long long value = std::wcstoll(text->c_str(), &end, 10);
        return end == text->c_str() ? def : static_cast<int>(value);
    }
    bool WriteInt(std::wstring_view section, std::wstring_view key, int value) override
    {
        return WriteString(section, key, std::to_wstring(value));
    }
    std::wstring GetString(std::wstring_view section, std::wstring_view key,
                           std::wstring_view def) const override
    {
        const std::wstring* text = Find(section, key);
        return text ? *text : std::wstring(def);
    }
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) override
    {
        m_values[Fold(section) + L"\\" + Fold(key)] = std::wstring(value);
        return true;
    }
    bool GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const override
    {
        const std::wstring* text = Find(section, key);
        if (!text || text->size() % 2)
            return false;
        std::string out;
        for (size_t i = 0; i < text->size(); i += 2)
            out += static_cast<char>(std::wcstol(text->substr(i, 2).c_str(), nullptr, 16));
        bytes = out;
        return true;
    }
    bool WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes) override
    {
        std::wstring text;
        static const wchar_t kDigits[] = L"0123456789abcdef";
        for (unsigned char b : bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
        }
        return WriteString(section, key, text);
    }
    bool DeleteKey(std::wstring_view section, std::wstring_view key) override
    {
        return m_values.erase(Fold(section) + L"\\" + Fold(key)) != 0;
    }
    bool DeleteSection(std::wstring_view section) override
    {
        const std::wstring prefix = Fold(section) + L"\\";
        std::erase_if(m_values, [&](const auto& entry) { return entry.first.starts_with(prefix); });
        return true;
    }
    bool Flush() override { return true; }

private:
    static std::wstring Fold(std::wstring_view text)
    {
        std::wstring out(text);
        for (wchar_t& c : out)
            c = static_cast<wchar_t>(std::towlower(c));
        return out;
    }
    const std::wstring* Find(std::wstring_view section, std::wstring_view key) const
    {
        auto it = m_values.find(Fold(section) + L"\\" + Fold(key));
        return it == m_values.end() ? nullptr : &it->second;
    }
    std::map<std::wstring, std::wstring> m_values;
};

// Sets the field stored under `key` (section "Settings") from `value`. False when the
// record has no such key.
inline bool SetSettingFromText(Settings& settings, std::wstring_view key, std::wstring_view value)
{
    bool known = false;
    for (const auto& row : DumpSettings(settings))
        known = known || row.first == key;
    if (!known)
        return false;
    auto store = std::make_shared<TextProfileStore>();
    auto previous = SetActiveProfileStore(store);
    settings.Save();
    store->WriteString(L"Settings", key, value);
    settings.Load();
    SetActiveProfileStore(previous);
    return true;
}

} // namespace lvtest
