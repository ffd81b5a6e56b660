/*
 * Find searches with the text as it stands; OnChar alone extends, shortens or empties that text
 * between tries.
 */
#include "views/controls/TypeAhead.h"

#include <cwctype>

namespace {

std::wstring Lower(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

} // namespace

int TypeAhead::Find(const std::vector<std::wstring>& items, int current) const
{
    int count = static_cast<int>(items.size());
    // An index outside the list, such as -1 for no selection, starts the search at the first item.
    int start = current < 0 || current >= count ? 0 : current;
    for (int i = 0; i < count; ++i) {
        int index = (start + i) % count;
        if (m_text.size() == 1 && index == current)
            continue;
        const std::wstring& item = items[static_cast<size_t>(index)];
        std::wstring text = Lower(std::wstring_view(item).substr(0, kMaxItemText));
        if (text.compare(0, m_text.size(), m_text) == 0)
            return index;
    }
    return -1;
}

int TypeAhead::OnChar(wchar_t c, const std::vector<std::wstring>& items, int current)
{
    m_text = Lower(m_text + c);
    // After "a", a second "a" tries "aa", then falls back to "a" and steps to the next such item.
    // After "ab", an unmatched "c" starts over as "c".
    for (int attempt = 0; attempt < 2; ++attempt) {
        int found = Find(items, current);
        if (found >= 0)
            return found;
        if (m_text.size() == 2 && m_text[0] == m_text[1])
            m_text.resize(1);
        else if (m_text.size() < 2)
            break;
        else
            m_text = Lower(std::wstring(1, c));
    }
    m_text.clear();
    return -1;
}
