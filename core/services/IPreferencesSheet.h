// The modal Preferences sheet over a copy of the settings record; the shell implements it
// with the twenty preference pages.
#pragma once

class Settings;

class IPreferencesSheet {
public:
    virtual ~IPreferencesSheet() = default;
    // Shows the sheet on page `page` and lets the pages edit `copy`. True on OK, with the
    // pages' values written into `copy` and `page` set to the page active at the end;
    // false on Cancel (`copy` and `page` may then hold anything).
    virtual bool DoModal(Settings& copy, int& page) = 0;
};
