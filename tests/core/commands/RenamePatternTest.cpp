// The pattern language of point renaming: placeholders, widths, the literal fallbacks of
// incomplete placeholders, dates and coordinates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands/RenamePattern.h"
#include "model/items/Route.h"
#include "model/text/TextEncoding.h"

namespace {

constexpr int64_t kTime = 1714557600; // 2024-05-01T10:00:00Z

// The context points at the fixture's own point and route, so a test can change the point before
// Format and see the change; a copy of the fixture would still point at the original.
struct Fixture {
    Route route;
    Waypoint point;
    RenamePointContext context;

    Fixture()
    {
        route.m_name = L"Route A";
        point.SetName(L"Name");
        point.SetComment(L"Comment");
        point.m_lat = 52.12345678;
        point.m_lon = -8.5;
        point.m_ele = 12.5;
        point.m_time = kTime;
        context.m_point = &point;
        context.m_container.SetRoute(&route);
        // Three different numbers, so that %i (7), %g (3) and %t (11) cannot be mistaken for each
        // other in the output.
        context.m_index = 7;
        context.m_itemNumber = 3;
        context.m_numberInList = 11;
        context.m_prefix = L"RP";
    }

    std::wstring Format(const std::wstring& pattern, int64_t now = 0)
    {
        RenamePattern compiled;
        compiled.Compile(pattern);
        compiled.SetTime(now);
        std::wstring out;
        compiled.Format(out, context);
        return out;
    }
};

TEST(RenamePatternTest, FormatsEveryPlaceholderAndFallsBackToLiteralText)
{
    const std::wstring a255(255, L'a');
    // Numbers are padded with zeros whether or not the width begins with 0, and longer ones are
    // not cut: %8e gives 000012.5, while %5E keeps all 7 characters of 41.0105, which is 12.5
    // times 3.28084. An unknown or incomplete placeholder stays as typed and the text after it is
    // still read: in %x(%d%n the %n becomes Name.
    const struct {
        std::wstring pattern;
        std::wstring expected;
    } rows[] = {
        {L"plain text", L"plain text"},
        {L"%i|%3i|%03i|%g|%t|%3t", L"7|007|007|3|11|011"},
        {L"%G/%n/%c/%p", L"Route A/Name/Comment/RP"},
        {L"%e|%8e|%E|%5E", L"12.5|000012.5|41.0105|41.0105"},
        {L"%D(%Y-%m-%dT%H:%M:%SZ)", L"2024-05-01T10:00:00Z"},
        {L"%D()", L""},
        {L"%x(%.4c) %y(%.4c)", L"-8.5000 52.1235"},
        {L"%x() %y()", L"W8 30.000001 N52 7.407407"},
        {L"%5%", L"%"},
        {L"100%%", L"100%"},
        {L"%Z abc %n", L"%Z abc Name"},
        {L"%D abc", L"%D abc"},
        {L"%D(%Y", L"%D(%Y"},
        {L"%x(%d%n", L"%x(%dName"},
        {L"%-3i", L"%-3i"},
        {L"%q%i", L"%q7"},
        {L"abc%", L"abc%"},
        {L"%", L"%"},
        {L"%12", L"%12"},
        // Widths stop at 64, however long the digit run.
        {L"%70i", std::wstring(63, L'0') + L"7"},
        {L"%99999999999999999999999i", std::wstring(63, L'0') + L"7"},
        {L"%99999999999999999999999e", std::wstring(60, L'0') + L"12.5"},
        // Dates stop at 255 characters: a longer one gives nothing.
        {L"%D(" + a255 + L")", a255},
        {L"%D(" + a255 + L"a)|", L"|"},
    };
    Fixture f;
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.pattern));
        EXPECT_EQ(f.Format(row.pattern), row.expected);
    }
}

TEST(RenamePatternTest, ValuesAPointLacksGiveDashesOrNothing)
{
    Fixture f;
    // A missing elevation gives a single dash, which %5E does not pad; a missing date and the name
    // of a container that has none give empty text.
    f.point.m_ele = kNoValue;
    f.point.m_time = kNoTime;
    f.context.m_container.SetWaypointList(nullptr);
    EXPECT_EQ(f.Format(L"[%e|%5E|%D(%Y)|%G]"), L"[-|-||]");
}

TEST(RenamePatternTest, TheRenamingTimeIsOneInstantForEveryDate)
{
    Fixture f;
    // The result is 5 s later than the point's own time, which shows that %d uses the time passed
    // to SetTime.
    EXPECT_EQ(f.Format(L"%d(%s)-%d(%s)", kTime + 5), L"1714557605-1714557605");
}

TEST(RenamePatternTest, CompilesIntoTokens)
{
    RenamePattern pattern;
    // The digits 03 become the width 3, the format of %D is stored without its parentheses, and
    // %x( lacks the closing one, so it ends up as a literal token.
    pattern.Compile(L"ab%03t%D(%H:%M)%x(");
    const std::vector<RenameToken>& tokens = pattern.GetTokens();
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].m_kind, RenameToken::Kind::kLiteral);
    EXPECT_EQ(tokens[0].m_text, L"ab");
    EXPECT_EQ(tokens[1].m_kind, RenameToken::Kind::kPlaceholder);
    EXPECT_EQ(tokens[1].m_text, L"t");
    EXPECT_EQ(tokens[1].m_width, 3);
    EXPECT_EQ(tokens[2].m_text, L"D");
    EXPECT_EQ(tokens[2].m_format, L"%H:%M");
    EXPECT_EQ(tokens[2].m_width, 0);
    EXPECT_EQ(tokens[3].m_kind, RenameToken::Kind::kLiteral);
    EXPECT_EQ(tokens[3].m_text, L"%x(");
}

} // namespace
