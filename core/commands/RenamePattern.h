// The pattern language of point renaming. Literal text is copied; a placeholder is "%",
// an optional width in decimal digits and a letter:
//   i  running number in the walk plus the start index     g  number within the route or track
//   t  number within the project's list                    G  name of the route or track
//   n  the point's name    c  its comment    p  the prefix of the point's kind of list
//   x(FORMAT) y(FORMAT)    longitude, latitude in a coordinate format (FormatCoordinate)
//   e  elevation in m      E  elevation in ft     ("-" without one)
//   d(FORMAT)  the renaming time as local time     D(FORMAT)  the point's time as UTC
//   %  a percent sign
// Numbers are zero-padded to the width (at most kMaxRenameWidth); dates are formatted by
// strftime rules, at most 255 characters. A "%" with anything else after it (another
// letter, a minus sign, a date or coordinate letter without a closed parenthesis) starts
// literal text that runs to the next "%".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "model/items/MetaItem.h"

struct Waypoint;

// Widths beyond this are cut to it: a longer one would only ask for memory, and a long
// digit run would overflow the number.
constexpr int kMaxRenameWidth = 64;

struct RenameToken {
    enum class Kind { kPlaceholder = 1, kLiteral = 2 };

    Kind m_kind = Kind::kLiteral;
    std::wstring m_text;   // the literal text, or the placeholder letter
    std::wstring m_format; // between the parentheses of d, D, x and y
    int m_width = 0;       // 0 when none is given
};

// One point of the walk, as the placeholders see it.
struct RenamePointContext {
    const Waypoint* m_point = nullptr;
    MetaItem m_container;        // the point's list: waypoint list, route or segment
    int64_t m_index = 0;         // %i: number in the walk plus the start index
    unsigned m_itemNumber = 0;   // %g
    unsigned m_numberInList = 0; // %t
    std::wstring_view m_prefix;  // %p
};

class RenamePattern {
public:
    void Compile(std::wstring_view pattern);
    // The time %d shows, in seconds since 1970; taken once per renaming so that every
    // point, and every %d of one pattern, shows the same instant.
    void SetTime(int64_t time);

    const std::vector<RenameToken>& GetTokens() const { return m_tokens; }
    int64_t GetTime() const { return m_time; }

    // Appends the pattern's text for one point to `out`.
    void Format(std::wstring& out, const RenamePointContext& context) const;

private:
    std::vector<RenameToken> m_tokens;
    int64_t m_time = 0;
    std::tm m_localTime{};
    bool m_hasLocalTime = false;
};
