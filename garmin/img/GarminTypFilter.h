// The TYP filter: ranges of object types per kind, optionally with the map levels at which
// they are drawn ("POI: 0x2A00-0x2AFF(0-2), PGN: NOT 0x4A-0x4B"). A recursive-descent
// parser appends operations to an op list; BuildRules turns them into rules that
// LevelMask evaluates. A syntax error reports the position of the offending token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "garmin/img/ExprParser.h"

// Object kinds: 0 polygon, 1 line, 2 point.
struct TypFilterRule {
    bool exclude = false;
    int kind = 0;
    uint32_t first = 0;
    uint32_t last = 0; // inclusive
    uint16_t levelMask = 0xFFFF;
};

class GarminTypFilter : public ExprParser<uint32_t> {
public:
    enum Token : int {
        kWord,
        kNumber,
        kOpen,
        kClose,
        kComma,
        kMinus,
        kColon,
        kLineComment,
        kEnd,
        kOpenComment,
        kNone
    };
    enum Op : int { kOpKind, kOpExclude, kOpFirst, kOpLast, kOpFirstLevel, kOpLastLevel, kOpEnd };

    explicit GarminTypFilter(uint16_t defaultLevelMask);
    ~GarminTypFilter();

    // Parses the whole text. True with the end of the text as position, or false with the
    // position of the offending token; either list is then empty. `position` may be null.
    bool Parse(std::wstring_view text, size_t* position);
    void Reset() { Parse(std::wstring_view(), nullptr); }

    // The levels (bit n: level n) at which objects of the type code and kind are drawn.
    uint16_t LevelMask(uint32_t code, int kind) const;

    // 0 polygon ("PGN"), 1 line ("PLN"), 2 point ("POI"), by the second letter; -1 for none.
    static int KindOf(std::wstring_view word);

    const std::vector<TypFilterRule>& GetRules() const { return m_rules; }
    uint16_t GetDefaultLevelMask() const { return m_defaultLevelMask; }

private:
    enum Rule : int { kFilter, kMore, kKind, kItem, kTypes, kLevels, kLevel };

    void ParseRule(int rule);
    bool IsKindWord() const { return m_token.kind == kWord && KindOf(m_token.text) >= 0; }
    void BuildRules();

    std::vector<TypFilterRule> m_rules;
    uint16_t m_defaultLevelMask;
};
