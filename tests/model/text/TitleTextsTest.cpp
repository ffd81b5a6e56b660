/*
 * Checks how window titles are joined and how several lines become one. Empty parts drop out
 * together with their dash, and two empty parts give the program name. FlattenLines returns the
 * length written, without the closing zero.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/text/TitleTexts.h"

TEST(TitleTexts, JoinTitle)
{
    EXPECT_EQ(JoinTitle(L"Lomvarendo", L"Open File"), L"Lomvarendo - Open File");
    EXPECT_EQ(JoinTitle(L"", L"Import"), L"Import");
    EXPECT_EQ(JoinTitle(L"Course", L""), L"Course");
    EXPECT_EQ(JoinTitle(L"", L""), L"Lomvarendo");
    EXPECT_EQ(JoinTitleRes(L"Lomvarendo", 129), L"Lomvarendo - Open File");
    EXPECT_EQ(JoinTitleRes(L"Lomvarendo", 99999), L"Lomvarendo"); // no such string
}

TEST(TitleTexts, FlattenLines)
{
    EXPECT_EQ(FlattenLinesToString(L"first\r\nsecond\nthird \r\n\t "), L"first · second · third");
    EXPECT_EQ(FlattenLinesToString(L"\n\n"), L"");
    // An empty line between others keeps its separator, but trailing ones vanish.
    EXPECT_EQ(FlattenLinesToString(L"a\n\nb"), L"a ·  · b");
    EXPECT_EQ(FlattenLinesToString(L"one line"), L"one line");

    wchar_t buffer[8];
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"abcdefghij"), 7u); // cut to the buffer
    EXPECT_STREQ(buffer, L"abcdefg");
    // Seven characters fit. After "abcde" the three of the separator would make eight, so it is
    // left out whole, while "ab · cd" fits exactly.
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"abcde\nfg"), 5u); // no room for " · "
    EXPECT_STREQ(buffer, L"abcde");
    EXPECT_EQ(FlattenLines(buffer, std::size(buffer), L"ab\ncd"), 7u);
    EXPECT_STREQ(buffer, L"ab · cd");
    EXPECT_EQ(FlattenLines(buffer, 0, L"x"), 0u);
}
