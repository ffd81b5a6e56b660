/*
 * Checks the helpers that build window titles, clean control labels, report a bad field and put
 * several lines of text into one. Labels come from a FakeWindowLayer that WindowLayerScope
 * installs until the test ends, so no real dialog is needed, and ScriptedMessageBoxes keeps the
 * message shown for inspection.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/FakeWindowLayer.h"
#include "model/TitleTexts.h"
#include "platform/MessageBox.h"
#include "platform/WindowLayer.h"

using lvtest::FakeWindowLayer;
using lvtest::WindowLayerScope;

TEST(TitleTexts, JoinTitle)
{
    EXPECT_EQ(JoinTitle(L"Lomvarendo", L"Open File"), L"Lomvarendo - Open File");
    EXPECT_EQ(JoinTitle(L"", L"Import"), L"Import");
    EXPECT_EQ(JoinTitle(L"Course", L""), L"Course");
    EXPECT_EQ(JoinTitle(L"", L""), L"Lomvarendo");
    EXPECT_EQ(JoinTitleRes(L"Lomvarendo", 129), L"Lomvarendo - Open File");
    EXPECT_EQ(JoinTitleRes(L"Lomvarendo", 99999), L"Lomvarendo");   // no such string
}

TEST(TitleTexts, LabelWithoutMnemonics)
{
    auto layer = std::make_shared<FakeWindowLayer>();
    // A single & is dropped, also at the end, and && becomes one &. Control 2 is left out of the
    // table and yields an empty label.
    layer->labels = {{1027, L"&Max trackpoints && gaps:"}, {1, L"Ends with &"}};
    WindowLayerScope scope(layer);
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1027), L"Max trackpoints & gaps:");
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1), L"Ends with ");
    EXPECT_EQ(GetDlgItemLabel(nullptr, 2), L"");
}

TEST(TitleTexts, ReportFieldErrorNamesTheField)
{
    auto layer = std::make_shared<FakeWindowLayer>();
    layer->labels = {{1005, L"&Distance:"}};
    WindowLayerScope scope(layer);
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(ReportFieldError(nullptr, L"Invalid value in '%s'.", 1005));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The label goes in without its mnemonic mark but keeps its colon.
    EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid value in 'Distance:'.");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Error");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), MB_ICONWARNING);
}

TEST(TitleTexts, NoWindowLayerNoLabel)
{
    WindowLayerScope scope(nullptr);
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1005), L"");
}

TEST(TitleTexts, FlattenLines)
{
    // Line breaks and blanks at the end vanish, but an empty line in the middle keeps its
    // separators.
    EXPECT_EQ(FlattenLinesToString(L"first\r\nsecond\nthird \r\n\t "), L"first · second · third");
    EXPECT_EQ(FlattenLinesToString(L"\n\n"), L"");
    EXPECT_EQ(FlattenLinesToString(L"a\n\nb"), L"a ·  · b");
    EXPECT_EQ(FlattenLinesToString(L"one line"), L"one line");

    // Room for 7 characters and the terminator. The separator takes 3 and is not split: 5 + 3
    // exceeds 7, while 2 + 3 + 2 just fits.
    wchar_t buffer[8];
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"abcdefghij"), 7u);   // cut to the buffer
    EXPECT_STREQ(buffer, L"abcdefg");
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"abcde\nfg"), 5u);    // no room for " · "
    EXPECT_STREQ(buffer, L"abcde");
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"ab\ncd"), 7u);
    EXPECT_STREQ(buffer, L"ab · cd");
    EXPECT_EQ(FlattenLines(buffer, 0, L"x"), 0u);
}
