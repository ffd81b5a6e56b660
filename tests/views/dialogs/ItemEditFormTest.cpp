// The editors' values: comments round-trip through the multi-line field's "\r\n", and OK
// sets the changed flag only for a value that differs.
#include <gtest/gtest.h>

#include "model/items/NoValue.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "views/dialogs/ItemEditForm.h"

namespace {

TEST(ItemEditForm, CommentLineEnds)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* edited;
    };
    // Each "\n" becomes one "\r\n", an existing "\r\n" is not doubled, and a lone "\r" is dropped:
    // "a\rb" comes out as "ab".
    const Case cases[] = {
        {L"", L""},
        {L"one", L"one"},
        {L"one\ntwo\n", L"one\r\ntwo\r\n"},
        {L"one\r\ntwo", L"one\r\ntwo"},
        {L"a\rb\n\nc", L"ab\r\n\r\nc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentToEdit(c.stored), c.edited);
        // The round trip starts from the edited form, because the stored one need not come back:
        // "one\r\ntwo" returns with "\n" alone.
        EXPECT_EQ(CommentToEdit(CommentFromEdit(c.edited)), c.edited);
    }
    EXPECT_EQ(CommentFromEdit(L"one\r\ntwo\r\n"), L"one\ntwo\n");
}

TEST(ItemEditForm, UnchangedValuesLeaveTheFlagFalse)
{
    ProjectData project;
    project.m_name = L"Alps";
    project.m_description = L"two\r\nlines"; // as a file written elsewhere may hold it
    EXPECT_FALSE(ApplyItemEdit(ReadItemEdit(project), project));
    // The stored "\r\n" stays, although converting the field's text would give "\n": a comment
    // that was not edited is not rewritten.
    EXPECT_EQ(project.m_description, L"two\r\nlines");

    Route route;
    route.m_name = L"Valley";
    route.m_comment = L"a\nb";
    route.m_color = 0x123456; // not a Garmin colour: nothing is selected
    ItemEditValues values = ReadItemEdit(route);
    // An index of -1 means no row is selected, and applying it keeps the colour, so one missing
    // from the table survives an edit.
    EXPECT_EQ(values.colorIndex, -1);
    EXPECT_FALSE(ApplyItemEdit(values, route));
    EXPECT_EQ(route.m_color, 0x123456u);

    Track track;
    track.m_lineType = Track::kLineDotted;
    values = ReadItemEdit(track);
    EXPECT_EQ(values.colorIndex, 0); // the default colour is the table's first row
    EXPECT_EQ(values.lineStyle, 2);
    EXPECT_FALSE(ApplyItemEdit(values, track));
    EXPECT_EQ(track.m_color, kDefaultColor);
}

TEST(ItemEditForm, EachChangedValueSetsTheFlag)
{
    Track track;
    track.m_name = L"Morning";
    // Reads the values from a fresh copy of the track, alters them with `change` and applies them
    // to that copy. Only the altered value can set the flag, and no case sees the changes of
    // another.
    auto edited = [&track](auto change) {
        Track copy = track;
        ItemEditValues values = ReadItemEdit(copy);
        change(values);
        const bool changed = ApplyItemEdit(values, copy);
        return std::pair(changed, copy);
    };
    auto [visibleChanged, hidden] = edited([](ItemEditValues& v) { v.visible = false; });
    EXPECT_TRUE(visibleChanged);
    EXPECT_FALSE(hidden.m_visible);
    EXPECT_EQ(hidden.m_name, L"Morning");

    auto [commentChanged, commented] = edited([](ItemEditValues& v) { v.comment = L"up\r\ndown"; });
    EXPECT_TRUE(commentChanged);
    EXPECT_EQ(commented.m_comment, L"up\ndown");

    auto [colorChanged, red] = edited([](ItemEditValues& v) { v.colorIndex = 10; });
    EXPECT_TRUE(colorChanged);
    EXPECT_EQ(red.m_color, 0x0000FFu);

    // The default colour reads as index 0, yet -1 is no change either: it means no choice, not
    // another colour.
    auto [noColor, same] = edited([](ItemEditValues& v) { v.colorIndex = -1; });
    EXPECT_FALSE(noColor);
    EXPECT_EQ(same.m_color, kDefaultColor);

    // Row 1 is the solid line, and a new track does not start with it, hence the change.
    auto [styleChanged, solid] = edited([](ItemEditValues& v) { v.lineStyle = 1; });
    EXPECT_TRUE(styleChanged);
    EXPECT_EQ(solid.m_lineType, Track::kLineSolid);

    ProjectData project;
    // A project goes through the same ItemEditValues as routes and tracks, with its own
    // ReadItemEdit and ApplyItemEdit overloads.
    ItemEditValues values = ReadItemEdit(project);
    values.name = L"Tour";
    EXPECT_TRUE(ApplyItemEdit(values, project));
    EXPECT_EQ(project.m_name, L"Tour");
}

} // namespace
