/*
 * Walks a menu once, at construction, and keeps one name per command id. The lookups afterwards
 * read only that map, so later changes to the menu do not show. GetName tidies the stored name on
 * each call and leaves the map as it is.
 */
#include "model/ui/MenuCommandNames.h"

#include <cwctype>

#include "platform/gui/MenuIterator.h"
#include "resources/MainMenu.h"

MenuCommandNames::MenuCommandNames(bool usePath, std::wstring separator)
    : m_usePath(usePath), m_separator(std::move(separator))
{
    // If the resource does not load, the map stays empty and every lookup finds nothing.
    if (MenuPtr menu = LoadMenuResource(kMainMenu))
        Build(*menu);
}

MenuCommandNames::MenuCommandNames(const CMenu& menu, bool usePath, std::wstring separator)
    : m_usePath(usePath), m_separator(std::move(separator))
{
    Build(menu);
}

void MenuCommandNames::Build(const CMenu& menu)
{
    // The walk reads only; a copy keeps the caller's menu const.
    MenuPtr copy = menu.Clone();
    CMenuIterator it(*copy);
    while (it.Next()) {
        if (!it.IsCommand())
            continue;
        std::wstring name;
        if (m_usePath)
            it.GetItemPath(name, m_separator.c_str());
        else
            it.GetItemText(name);
        // A command in the menu twice keeps the name of its last place.
        m_names[static_cast<unsigned>(it.GetItemID())] = name;
    }
}

std::wstring MenuCommandNames::GetRawName(unsigned id) const
{
    auto it = m_names.find(id);
    return it == m_names.end() ? std::wstring() : it->second;
}

bool MenuCommandNames::Find(unsigned id, std::wstring& name) const
{
    auto it = m_names.find(id);
    if (it == m_names.end())
        return false;
    name = it->second;
    return true;
}

std::wstring MenuCommandNames::GetName(unsigned id) const
{
    std::wstring name = GetRawName(id);
    for (size_t at; (at = name.find(L"...")) != std::wstring::npos;)
        name.erase(at, 3);
    // Comes after the dots are gone, because "Find ..." only then shows its trailing blank.
    while (!name.empty() && std::iswspace(name.back()))
        name.pop_back();
    // A name that was just "3 " is already trimmed to "3" here, too short to lose its digit.
    if (name.size() >= 2 && std::iswdigit(name[0]) && std::iswspace(name[1]))
        name.erase(0, 2);
    return name;
}
