/*
 * Checks that the formatting functions read format strings by the Windows rules, where %s is wide
 * in a wide format and %S is the opposite width, and that numbers keep the decimal point under a
 * German locale.
 */
#include <gtest/gtest.h>

#include "model/text/Format.h"
#include "model/GermanNumbers.h"

TEST(Format, WindowsConventions)
{
    EXPECT_EQ(StrFormat(L"%s|%hs|%S|%c|%C", L"wide ä", "narrow ä", "N", L'ß', 'x'), L"wide ä|narrow ä|N|ß|x");
    // 2.25 is an exact tie and goes to the even digit, 2.2; width 5 adds two blanks to the one in
    // the format.
    EXPECT_EQ(StrFormat(L"%Iu %I64d %I32u %5.1lf %%", size_t{42}, -5000000000LL, 7u, 2.25),
              L"42 -5000000000 7   2.2 %");
    EXPECT_EQ(StrFormatA("%s=%S %Iu", "key", L"Wert ü", size_t{3}), "key=Wert \xc3\xbc 3");
    EXPECT_EQ(StrFormat(L"%02u%02u%02u,", 1u, 2u, 3u), L"010203,");
    std::wstring out = L"a";
    StrAppendFormat(out, L"%d", 12);
    EXPECT_EQ(out, L"a12");
}

TEST(Format, LongOutputGrows)
{
    std::wstring big(5000, L'x');
    EXPECT_EQ(StrFormat(L"<%s>", big.c_str()).size(), 5002u);
}

TEST(Format, NumbersIgnoreTheProcessLocale)
{
    // The binary also runs whole under de_DE.UTF-8; here the locale is switched explicitly.
    lvtest::GermanNumbers german;
    LV_REQUIRE_GERMAN_NUMBERS(german);
    EXPECT_EQ(StrFormat(L"%lf", 3.25), L"3.250000");
    EXPECT_EQ(StrFormatA("%.2f", 3.25), "3.25");
}
