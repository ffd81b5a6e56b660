// The values of "Create Milestones" and the generation behind OK and Preview, without a
// window: waypoints every so many units along a route or track, named by a label pattern.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "views/dialogs/FormHost.h"

class MetaItem;
class Wpts;

// A milestone label pattern, taken apart once. Text is kept as it is but for %c (the
// milestone's number n from 0), %C (n zero-filled), %i (the value v rounded), %I (v rounded,
// zero-filled), %f0..%f3 (v with that many decimals) and %% (one %). The pattern is never
// used as a format itself.
class MilestoneLabel {
public:
    explicit MilestoneLabel(const std::wstring& pattern);

    // The name of milestone `n` with value `v`; the widths are those of %C and %I.
    std::wstring Format(size_t n, double v, int widthN, int widthV) const;
    // The same name appended to `out`: a caller naming many points reuses one buffer.
    void AppendTo(std::wstring& out, size_t n, double v, int widthN, int widthV) const;

    // The digits of the integer part of |x|, at least 1.
    static int DigitCount(double x);

private:
    enum class Kind {
        Text,
        Count,
        CountFilled,
        Rounded,
        RoundedFilled,
        Fixed0,
        Fixed1,
        Fixed2,
        Fixed3,
        Percent
    };
    struct Piece {
        Kind kind;
        std::wstring text;
    };
    std::vector<Piece> m_pieces;
};

class MilestonesForm {
public:
    enum Field : int {
        kFieldDistance = 1005,
        kFieldLabel = 1006,
        kFieldOffset = 1008,
        kFieldLength = 1009,
    };
    static constexpr const wchar_t* kSection = L"Appearance\\DlgMilestones";
    // More milestones than this are refused: the list would not fit in memory anyway.
    static constexpr double kMaxMilestones = 1000000;

    struct Values {
        int unit = 3; // LengthUnitTable row, kilometres
        std::wstring distance = L"1";
        std::wstring label = L"KM %c";
        std::wstring offset = L"0";
        std::wstring length = L"0";
        int symbol = 0; // combo index: 0 "Default", then symbol index + 1
    };

    Values values;

    void SetDefaults() { values = Values(); }
    // The stored values over the present ones; Store writes them all.
    void Load();
    void Store() const;

    // The symbol the points get: -1 for "Default".
    int SymbolIndex() const { return values.symbol - 1; }

    // Checks the values and appends the milestones of `item` (a route or a track, measured
    // by distance method `method`) to `out`. False after a field's message, or without one
    // for another kind of item.
    bool Generate(const MetaItem& item, int method, Wpts& out, IFormHost& host) const;

    static const wchar_t* FieldLabel(int field);
};
