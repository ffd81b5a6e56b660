/*
 * Keeps a fixed number of slots, newest first, with empty strings in the unused ones at the end.
 * ReadList loads the slots from the settings store; Add, Remove and Clear change only memory, so
 * their effect is lost unless WriteList runs afterwards. GetSize counts the slots, GetCount the
 * filled ones.
 */
#include "app/RecentFileList.h"

#include <algorithm>

#include "model/settings/Profile.h"

// At least one slot is made, because Add relies on a last and a front element.
RecentFileList::RecentFileList(std::wstring section, std::wstring entryPrefix, int size)
    : m_section(std::move(section)), m_entryPrefix(std::move(entryPrefix)),
      m_entries(static_cast<size_t>(std::max(size, 1)))
{
}

void RecentFileList::ReadList()
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i] = ProfileGetString(m_section, m_entryPrefix + std::to_wstring(i + 1), L"");
    // Gaps close up, so that the menu numbers the entries without holes.
    std::stable_partition(m_entries.begin(), m_entries.end(),
                          [](const std::wstring& e) { return !e.empty(); });
}

void RecentFileList::WriteList() const
{
    // Without this, a list that became shorter would leave its old last keys behind and ReadList
    // would bring them back.
    ProfileDeleteSection(m_section);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].empty())
            ProfileWriteString(m_section, m_entryPrefix + std::to_wstring(i + 1), m_entries[i]);
    }
}

void RecentFileList::Add(const std::wstring& path)
{
    if (path.empty())
        return;
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    // An unknown path takes over the last slot, whether that is empty or holds the oldest entry.
    if (found == m_entries.end())
        found = m_entries.end() - 1;
    // Moves the slot to the front and those before it down by one: from A, B, C, adding C gives C,
    // A, B and adding D gives D, A, B.
    std::rotate(m_entries.begin(), found, found + 1);
    m_entries.front() = path;
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_entries.erase(m_entries.begin() + index);
    // Restores the slot count, which erase reduced by one.
    m_entries.emplace_back();
}

void RecentFileList::Clear()
{
    std::fill(m_entries.begin(), m_entries.end(), std::wstring());
}

int RecentFileList::GetCount() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const std::wstring& e) { return !e.empty(); }));
}

std::wstring RecentFileList::GetMenuText(int index) const
{
    if (index < 0 || index >= GetSize() || m_entries[static_cast<size_t>(index)].empty())
        return {};
    std::wstring path;
    for (wchar_t c : m_entries[static_cast<size_t>(index)]) {
        if (c == L'&')
            path += L'&';
        path += c;
    }
    // "&1" to "&9", then "1&0", then plain numbers.
    const int number = index + 1;
    std::wstring label;
    if (number < 10)
        label = L"&" + std::to_wstring(number);
    else if (number == 10)
        label = L"1&0";
    else
        label = std::to_wstring(number);
    // For example, "/a&b.gpx" at index 0 becomes "&1 /a&&b.gpx".
    return label + L' ' + path;
}
