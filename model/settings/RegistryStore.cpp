/*
 * Keeps settings in two nested maps, sections and then values, both keyed by case-folded names
 * with the spelling first written kept beside them. Writes go through Set and typed reads through
 * Find, all under one mutex. A value's type is part of what is stored, so a read succeeds when it
 * asks for the type last written.
 */
#include "model/settings/RegistryStore.h"

#include "model/text/WideChars.h"

// Takes no lock: the caller must hold m_mutex and keep it while using the returned pointer, as a
// write or delete could change or free the value.
const RegistryStore::Value* RegistryStore::Find(std::wstring_view section, std::wstring_view key) const
{
    auto s = m_sections.find(FoldCase(section));
    if (s == m_sections.end())
        return nullptr;
    auto k = s->second.values.find(FoldCase(key));
    return k == s->second.values.end() ? nullptr : &k->second.value;
}

void RegistryStore::Set(std::wstring_view section, std::wstring_view key, Value value)
{
    std::lock_guard lock(m_mutex);
    // try_emplace leaves an existing entry alone, so writing to "Settings" and then "SETTINGS"
    // fills one section that keeps the name "Settings".
    auto [s, newSection] = m_sections.try_emplace(FoldCase(section));
    if (newSection)
        s->second.name = section;
    auto [k, newKey] = s->second.values.try_emplace(FoldCase(key));
    if (newKey)
        k->second.name = key;
    // Replaces the old value whatever its type, so a string written over an integer makes GetInt
    // return its default.
    k->second.value = std::move(value);
}

void RegistryStore::ForEachValue(const std::function<void(std::wstring_view section, std::wstring_view name,
                                                          const Value& value)>& visit) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [folded, section] : m_sections) {
        // The visitor runs with the mutex held and must not call back into this store, because the
        // mutex is not recursive.
        for (const auto& [key, named] : section.values)
            visit(section.name, named.name, named.value);
    }
}

int RegistryStore::GetInt(std::wstring_view section, std::wstring_view key, int def) const
{
    std::lock_guard lock(m_mutex);
    const Value* v = Find(section, key);
    // get_if gives null when another type is held, so a missing key and a wrong type both end in
    // the default.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

bool RegistryStore::WriteInt(std::wstring_view section, std::wstring_view key, int value)
{
    Set(section, key, value);
    return true;
}

std::wstring RegistryStore::GetString(std::wstring_view section, std::wstring_view key,
                                      std::wstring_view def) const
{
    std::lock_guard lock(m_mutex);
    const Value* v = Find(section, key);
    const std::wstring* s = v ? std::get_if<std::wstring>(v) : nullptr;
    return s ? *s : std::wstring(def);
}

bool RegistryStore::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    Set(section, key, std::wstring(value));
    return true;
}

bool RegistryStore::GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const
{
    std::lock_guard lock(m_mutex);
    const Value* v = Find(section, key);
    const std::string* b = v ? std::get_if<std::string>(v) : nullptr;
    if (!b)
        return false;
    bytes = *b;
    return true;
}

bool RegistryStore::WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes)
{
    Set(section, key, std::string(bytes));
    return true;
}

bool RegistryStore::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    // Deleting what is not there also counts as success. A section that loses its last key stays,
    // with its first spelling.
    std::lock_guard lock(m_mutex);
    auto s = m_sections.find(FoldCase(section));
    if (s != m_sections.end())
        s->second.values.erase(FoldCase(key));
    return true;
}

bool RegistryStore::DeleteSection(std::wstring_view section)
{
    std::lock_guard lock(m_mutex);
    m_sections.erase(FoldCase(section));
    return true;
}
