// Readable names of commands, taken from the main menu: either the item text ("Convert to
// Route" from "&0 Convert to Route") or the whole menu path joined by a separator
// ("Project - Convert - 0 Convert to Route").
#pragma once

#include <map>
#include <string>

#include "platform/gui/Menu.h"

class MenuCommandNames {
public:
    // From the main menu resource.
    MenuCommandNames(bool usePath, std::wstring separator);
    // From a given menu.
    MenuCommandNames(const CMenu& menu, bool usePath, std::wstring separator);

    // The stored name; empty for an id that is not in the menu.
    std::wstring GetRawName(unsigned id) const;
    bool Find(unsigned id, std::wstring& name) const;
    // The stored name without any "...", without trailing blanks and, when it starts with
    // a digit and a blank (a numbered item), without those two characters.
    std::wstring GetName(unsigned id) const;

    const std::map<unsigned, std::wstring>& GetNames() const { return m_names; }

private:
    void Build(const CMenu& menu);

    std::map<unsigned, std::wstring> m_names;
    bool m_usePath;
    std::wstring m_separator;
};
