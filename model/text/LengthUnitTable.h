// The length units a user picks from in the tool dialogs, in list order.
#pragma once

#include <string>

class LengthUnitTable {
public:
    struct Row {
        const wchar_t* m_name;
        const wchar_t* m_abbreviation;
        double m_metres; // per unit
    };

    static unsigned GetCount();
    // Null for an index out of range.
    static const Row* GetRow(int index);
    // "name (abbreviation)" as the list shows it; empty for an index out of range.
    static std::wstring GetListText(int index);
};
