// The map-file text of a map configuration: paths of IMG files and map folders separated
// by '|', each optionally in double quotes ("C:\Maps\A.img" | D:\Maps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GarminMapPathEntry {
    enum class Kind : uint8_t { Missing = 0, File = 1, Folder = 2 };

    std::wstring path;
    Kind kind = Kind::Missing;
};

class GarminMapPathList {
public:
    // False on a syntax error (the list is then empty and `stop` the offending position);
    // true for an empty text. Each path's kind is looked up in the file system.
    bool Parse(std::wstring_view text, size_t* stop = nullptr);
    void Clear() { m_entries.clear(); }

    // Replaces "<mapdir>" (in any case) by the folder of the first entry, when that entry
    // exists; the rest of the text keeps its case, which a case-sensitive file system needs.
    std::wstring ExpandMapDir(std::wstring_view text) const;

    const std::vector<GarminMapPathEntry>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::vector<GarminMapPathEntry> m_entries;
};
