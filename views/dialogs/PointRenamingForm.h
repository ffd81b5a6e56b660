// The values of "Point Renaming" without a window: the patterns, symbol, start index and
// prefixes, which controls they enable, and their check into RenamePointsParams.
#pragma once

#include <string>

#include "core/commands/RenamePointsParams.h"
#include "views/dialogs/FormHost.h"

class PointRenamingForm {
public:
    enum Field : int {
        kFieldName = 1009,
        kFieldComment = 1011,
        kFieldSymbol = 1165,
        kFieldStartIndex = 1203,
    };
    static constexpr const wchar_t* kSection = L"Appearance\\DlgPointRenaming";

    struct Values {
        std::wstring name = L"%p%03t";
        std::wstring comment;
        int symbol = 0; // combo index: 0 "Default", then symbol index + 1
        std::wstring startIndex = L"0";
        std::wstring waypointPrefix = L"WPT";
        std::wstring routePointPrefix = L"RTP";
        std::wstring trackPointPrefix = L"TPT";
        bool changeName = true;
        bool changeComment = false;
        bool changeSymbol = false;
    };

    // What the check boxes enable.
    struct Enabling {
        bool name;
        bool comment;
        bool symbol;
        bool okAndPreview; // at least one of the three is ticked
    };

    Values values;

    void SetDefaults() { values = Values(); }
    void Load();
    void Store() const;

    Enabling GetEnabling() const;

    // Checks the start index (a decimal number from 0 up to the integer limit) and, when
    // `out` is given, fills it. False after the message box.
    bool ReadParams(RenamePointsParams* out, IFormHost& host) const;
};
