// The list of the most recently used files, kept in the settings store as "File1" ...
// "FileN" of one section. Full paths, newest first; the menu shows them unabridged.
#pragma once

#include <string>
#include <vector>

class RecentFileList {
public:
    RecentFileList(std::wstring section, std::wstring entryPrefix, int size);

    void ReadList();
    // Replaces the section with the entries that are not empty.
    void WriteList() const;

    // Puts the path at the top; an equal entry moves up instead of repeating, the oldest
    // falls off the end. An empty path changes nothing.
    void Add(const std::wstring& path);
    void Remove(int index);
    void Clear();

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    // The entries that are not empty, from the top.
    int GetCount() const;
    const std::wstring& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // The text of a menu entry: its number as the mnemonic, then the path with every "&"
    // doubled; empty for an empty entry.
    std::wstring GetMenuText(int index) const;

private:
    std::wstring m_section;
    std::wstring m_entryPrefix;
    std::vector<std::wstring> m_entries;
};
