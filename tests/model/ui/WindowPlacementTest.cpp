/*
 * Checks that a window placement survives being written as ten comma-separated numbers and read
 * back, and that reading is as lenient and as strict as scanf. The order is flags, show command,
 * minimised position, maximised position and normal rectangle. The last test follows
 * FitWindowToMonitor into the window layer.
 */
#include <memory>

#include <gtest/gtest.h>

#include "model/FakeWindowLayer.h"
#include "model/ui/WindowPlacement.h"

TEST(WindowPlacement, RoundTrip)
{
    WINDOWPLACEMENT p;
    p.flags = 2;
    p.showCmd = SW_SHOWMAXIMIZED;
    p.ptMinPosition = {-1, -1};
    p.ptMaxPosition = {-32000, 7};
    p.rcNormalPosition = {10, 20, 1290, 1044};
    std::wstring text = FormatWindowPlacement(p);
    EXPECT_EQ(text, L"2,3,-1,-1,-32000,7,10,20,1290,1044");
    WINDOWPLACEMENT back;
    ASSERT_TRUE(ParseWindowPlacement(text, back));
    // The text does not carry the length, so parsing must fill it in: three 4-byte fields, two
    // points of 8 bytes and a rectangle of 16 make 44.
    EXPECT_EQ(back.length, 44u);
    EXPECT_EQ(FormatWindowPlacement(back), text);
}

TEST(WindowPlacement, ParseAsScanfReadsIt)
{
    // normalised is the parsed placement written out again; it is null where parsing must fail. A
    // number too large for an int stops at 2147483647.
    struct Row {
        const wchar_t* text;
        bool ok;
        const wchar_t* normalised;
    } rows[] = {
        {L"0,1,-1,-1,-1,-1,0,0,640,480", true, L"0,1,-1,-1,-1,-1,0,0,640,480"},
        {L" 0, 1, 2, 3, 4, 5, 6, 7, 8, 9", true, L"0,1,2,3,4,5,6,7,8,9"}, // blanks before numbers
        {L"0,1,2,3,4,5,6,7,8,9,10,junk", true, L"0,1,2,3,4,5,6,7,8,9"},   // the rest is ignored
        {L"-1,1,2,3,4,5,6,7,8,9", true, L"4294967295,1,2,3,4,5,6,7,8,9"}, // "%u" wraps
        {L"0,1,2,3,4,5,6,7,8,99999999999", true, L"0,1,2,3,4,5,6,7,8,2147483647"},
        {L"0,1,2,3,4,5,6,7,8", false, nullptr}, // nine numbers
        {L"", false, nullptr},
        {L"0 ,1,2,3,4,5,6,7,8,9", false, nullptr}, // a comma must follow at once
        {L"0;1;2;3;4;5;6;7;8;9", false, nullptr},
        {L"0,1,2,3,4,5,6,7,8,x", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        WINDOWPLACEMENT p;
        ASSERT_EQ(ParseWindowPlacement(row.text, p), row.ok);
        if (row.ok) {
            EXPECT_EQ(FormatWindowPlacement(p), row.normalised);
        }
    }
}

TEST(WindowPlacement, FitGoesThroughTheWindowLayer)
{
    auto layer = std::make_shared<lvtest::FakeWindowLayer>();
    {
        // The inner block ends this scope before the null layer is put in force below.
        lvtest::WindowLayerScope scope(layer);
        FitWindowToMonitor(reinterpret_cast<HWND>(0x1234));
    }
    ASSERT_EQ(layer->fitted.size(), 1u);
    EXPECT_EQ(layer->fitted[0], reinterpret_cast<HWND>(0x1234));
    lvtest::WindowLayerScope none(nullptr);
    FitWindowToMonitor(nullptr); // nothing to do it with, nothing happens
}
