// The speed and pace units a user picks from (course wizard, time planner), in list order.
// A speed row's factor is metres per second per unit; a pace row's factor is negative, its
// size the distance in metres that the entered seconds refer to.
#pragma once

#include <string>

class SpeedUnitTable {
public:
    struct Row {
        const wchar_t* m_name;
        const wchar_t* m_abbreviation;
        double m_factor;
        bool m_pace;
    };

    static unsigned GetCount();
    // Null for an index out of range.
    static const Row* GetRow(int index);
    // "name (abbreviation)" as the list shows it; empty for an index out of range.
    static std::wstring GetListText(int index);
    // An entered value in metres per second: factor · value for a speed, the distance over
    // the seconds for a pace (0 for 0 seconds); 0 for an index out of range.
    static double ToMetresPerSecond(int index, double value);
};
