// The two filter languages of the Garmin display: tile boxes and TYP type filters, on
// their documented examples, damaged tokens with their positions, and random TYP filters
// generated from the grammar whose masks a plain evaluator of the same rules predicts.
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminBoxExpression.h"
#include "garmin/img/GarminTypFilter.h"

namespace {

constexpr size_t kOk = SIZE_MAX;

// Numbers in their shortest form, whatever the locale.
std::string Number(double v)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string Boxes(const GarminBoxExpression& e)
{
    std::string out;
    for (const GarminTileBox& b : e.GetBoxes())
        out += std::string(b.exclude ? "NOT " : "") + "(" + Number(b.lat1) + "," + Number(b.lon1) + ")-(" +
               Number(b.lat2) + "," + Number(b.lon2) + ");";
    return out;
}

TEST(GarminBoxExpressionTest, Examples)
{
    struct Row {
        const wchar_t* text;
        size_t error; // kOk, or the position of the offending token
        const char* boxes;
    };
    const Row rows[] = {
        {L"BOX: 50,5,45,15", kOk, "(50,5)-(45,15);"},
        {L"BOX: 45,5,50,15", kOk, "(50,15)-(45,180);(50,-180)-(45,5);"},
        {L"BOX: NOT 60,-10,40,20, 55,0,50,5", kOk, "NOT (60,-10)-(40,20);(55,0)-(50,5);"},
        {L"BOX: 1,2,0,3, BOX: NOT +1.5,2,-0.25,3", kOk, "(1,2)-(0,3);NOT (1.5,2)-(-0.25,3);"},
        {L"", kOk, ""},
        {L"   // only a comment", kOk, ""},
        {L"/* block */ BOX: 1,1,0,2 // and a comment", kOk, "(1,1)-(0,2);"},
        {L"/*/BOX: 1,1,0,2", kOk, "(1,1)-(0,2);"},
        {L"BOX: 90,180,-90,-180", kOk, "(90,180)-(-90,180);(90,-180)-(-90,-180);"},
        {L"BOX: 91,0,0,0", 5, ""},
        {L"BOX: 0,181,0,0", 7, ""},
        {L"BOX 10,0,0,0", 4, ""},
        {L"box: 1,2,3,4", 0, ""},
        {L"BOX: 1,2,3", 10, ""},
        {L"BOX: 1,2,3,4 x", 13, ""},
        {L"BOX: 1,2,3,4, FOO", 14, ""},
        {L"BOX: 1,2,3,4 /* open", 13, ""},
        {L"BOX: 1,2,3,4 #", 13, ""},
        {L"BOX: 12345678901234567,0,0,0", 5, ""},
        {L"BOX: 1.0000000000000001,0,0,0", 5, ""},
        {L"BOX: 1.000000000000001,0,0,0", kOk, "(1.000000000000001,0)-(0,0);"},
    };
    GarminBoxExpression e;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        size_t position = 0;
        const bool ok = e.Parse(row.text, &position);
        EXPECT_EQ(ok, row.error == kOk);
        EXPECT_EQ(position, row.error == kOk ? std::wstring(row.text).size() : row.error);
        EXPECT_EQ(Boxes(e), row.boxes);
    }
}

TEST(GarminBoxExpressionTest, FailedParseDropsTheEarlierBoxes)
{
    GarminBoxExpression e;
    ASSERT_TRUE(e.Parse(L"BOX: 2,0,1,1", nullptr));
    ASSERT_EQ(e.GetBoxes().size(), 1u);
    EXPECT_FALSE(e.Parse(L"BOX: 2,0,1", nullptr));
    EXPECT_TRUE(e.GetBoxes().empty());
    EXPECT_TRUE(e.GetOps().empty());
}

TEST(GarminTypFilterTest, Examples)
{
    struct Probe {
        uint32_t code;
        int kind;
        uint16_t mask;
    };
    struct Row {
        const wchar_t* text;
        size_t error;
        size_t rules;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        {L"POI: 0x2A00-0x2AFF(0-2)", kOk, 1, {{0x2A05, 2, 0x0007}, {0x2B00, 2, 0}, {0x2A05, 1, 0xFFFF}}},
        {L"PGN: NOT 0x4A-0x4B", kOk, 1, {{0x4A, 0, 0}, {0x4B, 0, 0}, {0x49, 0, 0xFFFF}, {0x4C, 0, 0xFFFF}}},
        {L"PLN: 1-6, 0x14, PGN: 0x01(3,5-)", kOk, 3, {{0x01, 0, 0xFFE8}, {0x06, 1, 0xFFFF}, {0x07, 1, 0}}},
        {L"PLN: -0x10", kOk, 1, {{0, 1, 0xFFFF}, {0x10, 1, 0xFFFF}, {0x11, 1, 0}}},
        {L"POI: 1(5-3)", kOk, 1, {{1, 2, 0xFFFF}}},
        {L"POI: 0x20-0x10", kOk, 1, {{0x18, 2, 0}, {0x20, 2, 0}}},
        {L"POI: 0x100-", kOk, 1, {{0xFFFF, 2, 0xFFFF}, {0x10000, 2, 0}}},
        {L"PLN: 2(-3, 7, 9-), NOT 2(8-9)", kOk, 2, {{2, 1, 0xFC8F}, {3, 1, 0}}},
        {L"PGN: 0x01, NOT 0x01(0)", kOk, 2, {{1, 0, 0xFFFE}}},
        {L"", kOk, 0, {{5, 2, 0xFFFF}}},
        {L"// nothing\n", kOk, 0, {{5, 2, 0xFFFF}}},
        {L"POI: 0X1a, 012", kOk, 2, {{0x1A, 2, 0xFFFF}, {12, 2, 0xFFFF}, {10, 2, 0}}},
        {L"POI: 4294967295", kOk, 1, {{0xFFFFFFFF, 2, 0xFFFF}}},
        {L"POI: 7(16)", 7, 0, {}},
        {L"poi: 1", 0, 0, {}},
        {L"POI: 0x", 5, 0, {}},
        {L"POI: 0x123456789", 5, 0, {}},
        {L"POI: 4294967296", 5, 0, {}},
        {L"POI: 1234567890123", 5, 0, {}},
        {L"POI: 1(3-20)", 9, 0, {}},
        {L"POI: 1, FOO: 2", 8, 0, {}},
        {L"POI: 1 2", 7, 0, {}},
        {L"POI 1", 4, 0, {}},
        {L"POI: NOT", 8, 0, {}},
        {L"POI: 1(2", 8, 0, {}},
        {L"POI: 1 /* open", 7, 0, {}},
        {L"PLN: 1; 2", 6, 0, {}},
    };
    GarminTypFilter filter(0xFFFF);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        size_t position = 0;
        const bool ok = filter.Parse(row.text, &position);
        EXPECT_EQ(ok, row.error == kOk);
        EXPECT_EQ(position, row.error == kOk ? std::wstring(row.text).size() : row.error);
        EXPECT_EQ(filter.GetRules().size(), row.rules);
        for (const Probe& probe : row.probes)
            EXPECT_EQ(filter.LevelMask(probe.code, probe.kind), probe.mask)
                << std::hex << "code 0x" << probe.code << " kind " << probe.kind;
    }
}

TEST(GarminTypFilterTest, DefaultMaskAndReset)
{
    GarminTypFilter filter(0x00F0);
    ASSERT_TRUE(filter.Parse(L"POI: 1", nullptr));
    EXPECT_EQ(filter.LevelMask(1, 2), 0xFFFF);
    EXPECT_EQ(filter.LevelMask(1, 1), 0x00F0); // a kind without rules keeps the default
    filter.Reset();
    EXPECT_TRUE(filter.GetRules().empty());
    EXPECT_EQ(filter.LevelMask(1, 2), 0x00F0);
    ASSERT_TRUE(filter.Parse(L"POI: 1", nullptr));
    EXPECT_FALSE(filter.Parse(L"POI: x", nullptr));
    EXPECT_TRUE(filter.GetRules().empty());
}

// A random filter from the grammar, with the rules it stands for written down as it is
// generated: the expected masks come from these, not from the parser.
struct Generated {
    std::wstring text;
    std::vector<TypFilterRule> rules;
};

Generated Generate(std::mt19937& rng)
{
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const wchar_t* kinds[] = {L"PGN", L"PLN", L"POI"};
    Generated g;
    auto number = [&](uint32_t v) {
        wchar_t buf[16];
        std::swprintf(buf, 16, pick(2) ? L"0x%X" : L"%u", v);
        return std::wstring(buf);
    };
    const int groups = 1 + pick(3);
    for (int group = 0; group < groups; ++group) {
        const int kind = pick(3);
        g.text += (group ? L", " : L"") + std::wstring(kinds[kind]) + L": ";
        const int items = 1 + pick(3);
        for (int item = 0; item < items; ++item) {
            TypFilterRule rule;
            rule.kind = kind;
            if (item)
                g.text += L",";
            if (pick(3) == 0) {
                rule.exclude = true;
                g.text += L"NOT ";
            }
            const uint32_t a = static_cast<uint32_t>(pick(40)), b = static_cast<uint32_t>(pick(40));
            switch (pick(4)) {
            case 0:
                rule.first = rule.last = a;
                g.text += number(a);
                break;
            case 1:
                rule.first = a;
                rule.last = b;
                g.text += number(a) + L"-" + number(b);
                break;
            case 2:
                rule.first = a;
                rule.last = 0xFFFF;
                g.text += number(a) + L"-";
                break;
            default:
                rule.first = 0;
                rule.last = b;
                g.text += L"-" + number(b);
                break;
            }
            uint32_t levels = 0;
            if (pick(2)) {
                g.text += L"(";
                const int count = 1 + pick(3);
                for (int l = 0; l < count; ++l) {
                    if (l)
                        g.text += L",";
                    const uint32_t x = static_cast<uint32_t>(pick(16)), y = static_cast<uint32_t>(pick(16));
                    uint32_t from = x, to = x;
                    switch (pick(4)) {
                    case 0:
                        g.text += std::to_wstring(x);
                        break;
                    case 1:
                        to = y;
                        g.text += std::to_wstring(x) + L"-" + std::to_wstring(y);
                        break;
                    case 2:
                        to = 15;
                        g.text += std::to_wstring(x) + L"-";
                        break;
                    default:
                        from = 0;
                        to = y;
                        g.text += L"-" + std::to_wstring(y);
                        break;
                    }
                    for (uint32_t level = from; level <= to; ++level)
                        levels |= 1u << level;
                }
                g.text += L")";
            }
            rule.levelMask = levels ? static_cast<uint16_t>(levels) : 0xFFFF;
            g.rules.push_back(rule);
        }
    }
    if (pick(2))
        g.text += L" // end";
    return g;
}

uint16_t Evaluate(const std::vector<TypFilterRule>& rules, uint32_t code, int kind)
{
    uint16_t mask = 0xFFFF;
    bool seen = false;
    for (const TypFilterRule& r : rules) {
        if (r.kind != kind)
            continue;
        if (!seen)
            mask = r.exclude ? 0xFFFF : 0;
        seen = true;
        if (r.first <= code && code <= r.last)
            mask = r.exclude ? static_cast<uint16_t>(mask & ~r.levelMask)
                             : static_cast<uint16_t>(mask | r.levelMask);
    }
    return mask;
}

TEST(GarminTypFilterTest, GeneratedFiltersMatchAPlainEvaluation)
{
    std::mt19937 rng(37);
    GarminTypFilter filter(0xFFFF);
    for (int round = 0; round < 300; ++round) {
        const Generated g = Generate(rng);
        SCOPED_TRACE(testing::PrintToString(g.text));
        ASSERT_TRUE(filter.Parse(g.text, nullptr));
        ASSERT_EQ(filter.GetRules().size(), g.rules.size());
        for (int kind = 0; kind < 3; ++kind)
            for (uint32_t code = 0; code < 48; ++code)
                ASSERT_EQ(filter.LevelMask(code, kind), Evaluate(g.rules, code, kind)) << code << " " << kind;
        // A damaged character inside reports a position at or before it.
        std::wstring damaged = g.text;
        const size_t at = rng() % damaged.size();
        if (damaged.compare(0, 2, L"//") != 0 && damaged.find(L"//") > at) {
            damaged[at] = L'#';
            size_t position = 0;
            EXPECT_FALSE(filter.Parse(damaged, &position));
            EXPECT_LE(position, at);
        }
    }
}

} // namespace
