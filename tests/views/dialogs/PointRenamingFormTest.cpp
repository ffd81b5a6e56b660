// The renaming dialog's values: the start index check, what the check boxes enable, and the
// record OK fills.
#include <string>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "views/dialogs/PointRenamingForm.h"

namespace {

// Each text goes through ReadParams with a fresh form and host, so no box or value carries over
// from one row to the next.
TEST(PointRenamingForm, StartIndex)
{
    struct Case {
        const wchar_t* text;
        int value; // -1: refused
    };
    const Case cases[] = {
        {L"0", 0},
        {L"010", 10},
        {L" 7 ", 7},
        {L"2147483647", 2147483647},
        {L"2147483648", -1},
        {L"-1", -1},
        {L"abc", -1},
        {L"", -1},
        // A scan that stops early read these as 0, 12 and 1.
        {L"0x10", -1},
        {L"12abc", -1},
        {L"1.5", -1},
        {L"5 5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        PointRenamingForm form;
        formtest::ScriptedHost host;
        form.values.startIndex = c.text;
        RenamePointsParams params;
        // No row expects -7, so finding it again after a refusal shows that the record was left
        // alone. "abc" must not turn it into 0 or -1.
        params.m_startIndex = -7;
        EXPECT_EQ(form.ReadParams(&params, host), c.value >= 0);
        if (c.value >= 0) {
            EXPECT_EQ(params.m_startIndex, c.value);
            EXPECT_TRUE(host.boxes.empty());
        } else {
            EXPECT_EQ(params.m_startIndex, -7);
            EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"Invalid value in 'start index'"});
            EXPECT_EQ(host.captions, std::vector<std::wstring>{L"Error"});
            // A refused text has to give its verdict without writing through the null record. This
            // call follows the box checks, so nothing it shows can upset their exact lists.
            EXPECT_FALSE(form.ReadParams(nullptr, host));
        }
    }
}

TEST(PointRenamingForm, CheckBoxesEnableTheirFieldsAndOk)
{
    struct Case {
        bool name, comment, symbol;
    };
    // None, each one alone and all three: a single tick must be enough for OK and Preview, so
    // {false, true, false} expects them enabled by the comment alone.
    const Case cases[] = {{false, false, false},
                          {true, false, false},
                          {false, true, false},
                          {false, false, true},
                          {true, true, true}};
    for (const Case& c : cases) {
        PointRenamingForm form;
        form.values.changeName = c.name;
        form.values.changeComment = c.comment;
        form.values.changeSymbol = c.symbol;
        const PointRenamingForm::Enabling e = form.GetEnabling();
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.comment, c.comment);
        EXPECT_EQ(e.symbol, c.symbol);
        EXPECT_EQ(e.okAndPreview, c.name || c.comment || c.symbol);
    }
}

TEST(PointRenamingForm, ParamsTakeEveryValue)
{
    PointRenamingForm form;
    formtest::ScriptedHost host;
    RenamePointsParams params;
    // The first read takes the form as constructed, which pins the defaults: names are the only
    // change switched on.
    ASSERT_TRUE(form.ReadParams(&params, host));
    EXPECT_EQ(params.m_namePattern, L"%p%03t");
    EXPECT_EQ(params.m_symbol, -1);
    EXPECT_EQ(params.m_waypointPrefix, L"WPT");
    EXPECT_EQ(params.m_routePointPrefix, L"RTP");
    EXPECT_EQ(params.m_trackPointPrefix, L"TPT");
    EXPECT_EQ(params.m_changeFlags, RenamePointsParams::kChangeNames);

    form.values.comment = L"line 1\r\nline 2";
    // The form counts symbols one higher than the record does, so 65 here must arrive as 64.
    form.values.symbol = 65;
    form.values.startIndex = L"10";
    // Names are on by default; left on, kChangeNames would join the two flags expected at the end.
    form.values.changeName = false;
    form.values.changeComment = true;
    form.values.changeSymbol = true;
    // The same record is filled again, so the flags must be replaced and not added to those of the
    // first read.
    ASSERT_TRUE(form.ReadParams(&params, host));
    EXPECT_EQ(params.m_commentPattern, L"line 1\r\nline 2");
    EXPECT_EQ(params.m_symbol, 64);
    EXPECT_EQ(params.m_startIndex, 10);
    EXPECT_EQ(params.m_changeFlags, RenamePointsParams::kChangeComments | RenamePointsParams::kChangeSymbols);
}

} // namespace
