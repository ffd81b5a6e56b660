/*
 * Turns filter text into rules and answers at which levels a type code of a given kind is drawn.
 * Parse works in two stages: ParseRule descends the grammar one token at a time and emits a flat
 * list of operations, then BuildRules folds that list into m_rules. LevelMask reads only those
 * rules and the default mask, so it gives the default for every kind while no rules are loaded.
 */
#include "garmin/img/GarminTypFilter.h"

namespace {

constexpr uint32_t kLastLevel = 15;
constexpr uint32_t kOpenTypeEnd = 0xFFFF;

} // namespace

GarminTypFilter::GarminTypFilter(uint16_t defaultLevelMask)
    : ExprParser(ExprLexer::Language::Typ), m_defaultLevelMask(defaultLevelMask)
{
}
GarminTypFilter::~GarminTypFilter() = default;

int GarminTypFilter::KindOf(std::wstring_view word)
{
    if (word == L"PGN")
        return 0;
    if (word == L"PLN")
        return 1;
    if (word == L"POI")
        return 2;
    return -1;
}

bool GarminTypFilter::Parse(std::wstring_view text, size_t* position)
{
    // Cleared before parsing, so a syntax error leaves no rules and LevelMask falls back to the
    // default mask.
    m_rules.clear();
    Begin(text);
    ParseRule(kFilter);
    if (!Finish(position))
        return false;
    BuildRules();
    return true;
}

void GarminTypFilter::ParseRule(int rule)
{
    // After a failure nested calls return at once, so the sequences below need not test after each
    // step.
    if (m_failed)
        return;
    switch (rule) {
    case kFilter:
        // Empty text is a valid filter: it emits nothing and yields no rules.
        if (m_token.kind == kEnd)
            return;
        ParseRule(kKind);
        Expect(kColon);
        ParseRule(kItem);
        ParseRule(kMore);
        Expect(kEnd);
        Emit(kOpEnd, 0);
        return;
    case kMore:
        while (!m_failed && m_token.kind == kComma) {
            Advance();
            // A word other than NOT starts a new kind; otherwise the item belongs to the kind
            // named before it.
            if (m_token.kind == kWord && !IsWord(L"NOT")) {
                ParseRule(kKind);
                Expect(kColon);
            }
            ParseRule(kItem);
        }
        return;
    case kKind:
        if (!IsKindWord()) {
            Fail();
            return;
        }
        Emit(kOpKind, static_cast<uint32_t>(KindOf(m_token.text)));
        Advance();
        return;
    case kItem:
        if (IsWord(L"NOT")) {
            Emit(kOpExclude, 1);
            Advance();
        } else {
            Emit(kOpExclude, 0);
        }
        ParseRule(kTypes);
        if (m_token.kind == kOpen)
            ParseRule(kLevels);
        return;
    case kTypes:
        if (m_token.kind == kMinus) {
            Advance();
            if (m_token.kind != kNumber) {
                Fail();
                return;
            }
            // "-0x20" means 0 to 0x20.
            Emit(kOpFirst, 0);
            Emit(kOpLast, m_token.value);
            Advance();
            return;
        }
        if (m_token.kind != kNumber) {
            Fail();
            return;
        }
        Emit(kOpFirst, m_token.value);
        Advance();
        if (m_token.kind != kMinus)
            return;
        Advance();
        if (m_token.kind == kNumber) {
            Emit(kOpLast, m_token.value);
            Advance();
        } else {
            // An open range such as "0x10-" runs to 0xFFFF.
            Emit(kOpLast, kOpenTypeEnd);
        }
        return;
    case kLevels:
        Expect(kOpen);
        ParseRule(kLevel);
        while (!m_failed && m_token.kind == kComma) {
            Advance();
            ParseRule(kLevel);
        }
        Expect(kClose);
        return;
    case kLevel: {
        auto levelNumber = [this]() {
            // Levels stop at 15 because each one is a bit of a 16-bit mask.
            if (m_token.kind != kNumber || m_token.value > kLastLevel) {
                Fail();
                return false;
            }
            return true;
        };
        if (m_token.kind == kMinus) {
            Advance();
            if (!levelNumber())
                return;
            Emit(kOpFirstLevel, 0);
            Emit(kOpLastLevel, m_token.value);
            Advance();
            return;
        }
        if (!levelNumber())
            return;
        Emit(kOpFirstLevel, m_token.value);
        Advance();
        if (m_token.kind != kMinus)
            return;
        Advance();
        if (m_token.kind == kNumber) {
            if (!levelNumber())
                return;
            Emit(kOpLastLevel, m_token.value);
            Advance();
        } else {
            Emit(kOpLastLevel, kLastLevel);
        }
        return;
    }
    default:
        return;
    }
}

// Collects operations into one rule until the next kind, exclude or end operation flushes it.
// "POI: 0x2A00-0x2AFF(0-2)" gives kind 2, first 0x2A00, last 0x2AFF and level bits 0 to 2, so a
// mask of 0x0007.
void GarminTypFilter::BuildRules()
{
    TypFilterRule rule;
    uint32_t levels = 0;
    bool pending = false;
    auto flush = [&]() {
        if (pending) {
            // An item without a level list applies to all 16 levels.
            rule.levelMask = levels != 0 ? static_cast<uint16_t>(levels) : 0xFFFF;
            m_rules.push_back(rule);
        }
        pending = false;
        // The kind is not reset, since later items after a comma may rely on it.
        rule.exclude = false;
        rule.first = rule.last = 0;
        levels = 0;
    };
    for (size_t i = 0; i < m_ops.size(); ++i) {
        const Operation& op = m_ops[i];
        if (op.op == kOpKind || op.op == kOpExclude || op.op == kOpEnd)
            flush();
        switch (op.op) {
        case kOpKind:
            rule.kind = static_cast<int>(op.value);
            break;
        case kOpExclude:
            rule.exclude = op.value != 0;
            pending = true;
            break;
        case kOpFirst:
            // Sets both ends, so a single type is a range of one unless kOpLast follows.
            rule.first = rule.last = op.value;
            break;
        case kOpLast:
            rule.last = op.value;
            break;
        case kOpFirstLevel: {
            uint32_t from = op.value, to = op.value;
            // Takes the paired last level along with the first; a lone level is its own end.
            if (i + 1 < m_ops.size() && m_ops[i + 1].op == kOpLastLevel)
                to = m_ops[++i].value;
            for (uint32_t level = from; level <= to && level <= kLastLevel; ++level)
                levels |= 1u << level;
            break;
        }
        default:
            break;
        }
    }
}

// Applies the rules of the kind in text order, so a later rule overrides an earlier one where they
// overlap. A kind without rules keeps the default mask.
uint16_t GarminTypFilter::LevelMask(uint32_t code, int kind) const
{
    uint16_t mask = m_defaultLevelMask;
    bool first = true;
    for (const TypFilterRule& rule : m_rules) {
        if (rule.kind != kind)
            continue;
        if (first) {
            // The first rule of a kind sets the start: an exclusion removes from all levels, an
            // inclusion adds to none. With "PGN: NOT 0x4A-0x4B", type 0x4A gets 0 and type 0x4C
            // gets 0xFFFF.
            mask = rule.exclude ? 0xFFFF : 0;
            first = false;
        }
        if (rule.first <= code && code <= rule.last)
            mask = rule.exclude ? static_cast<uint16_t>(mask & ~rule.levelMask)
                                : static_cast<uint16_t>(mask | rule.levelMask);
    }
    return mask;
}
