/*
 * Checks the version data of the program, its name texts and the layout of the history text. The
 * expected numbers come from the macros in LvVersion.h, so a new release needs no change here,
 * while the release date is only checked for plausible ranges.
 */
#include <string>

#include <gtest/gtest.h>

#include "LvVersion.h"
#include "model/text/VersionInfo.h"

TEST(VersionInfo, FromTheVersionResource)
{
    std::wstring description, legal, fileName;
    uint32_t version = 0, date = 0;
    ReadVersionInfo(description, &version, &date, &legal, &fileName);
    // The major number fills the top 8 bits, the minor the next 8 and the patch the low 16, so a
    // patch above 65535 would spill into the minor number.
    EXPECT_EQ(version,
              static_cast<uint32_t>(LV_VERSION_MAJOR << 24 | LV_VERSION_MINOR << 16 | LV_VERSION_PATCH));
    // The date is packed in the same way: the year in the high 16 bits, then month and day with 8
    // bits each.
    unsigned year = date >> 16, month = (date >> 8) & 0xFF, day = date & 0xFF;
    EXPECT_GE(year, 2024u);
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << date;
    // "Lomvarendo 0.1.0, 2026-12-14"
    wchar_t dateText[16];
    swprintf(dateText, 16, L"%04u-%02u-%02u", year, month, day);
    EXPECT_EQ(description, L"Lomvarendo " + FormatVersion(version) + L", " + dateText);
    EXPECT_NE(legal.find(L"GNU General Public License"), std::wstring::npos);
    EXPECT_EQ(fileName, L"lomvarendo");

    std::wstring alone;
    ReadVersionInfo(alone); // the other outputs not asked for
    EXPECT_EQ(alone, description);
}

TEST(VersionInfo, Texts)
{
    EXPECT_EQ(FormatVersion(2u << 24 | 5u << 16 | 1234u), L"2.5.1234");
    // With all bits set, each field shows its largest value and none turns negative.
    EXPECT_EQ(FormatVersion(0xFFFFFFFF), L"255.255.65535");
    EXPECT_EQ(GetAppName(), L"Lomvarendo");
    EXPECT_EQ(GetAppNameVersion(), L"Lomvarendo/" LV_VERSION_TEXT);
    EXPECT_FALSE(IsRunningOnWine());
}

TEST(VersionInfo, HistoryEntriesStartWithTheirDate)
{
    std::wstring history = LoadVersionHistoryText();
    // Ends the test on a short text, since the checks below index up to position 7 and take a
    // substring at 10.
    ASSERT_GE(history.size(), 12u);
    // A date line as the update check finds entries: "yyyy-mm-dd" and CR LF.
    EXPECT_TRUE(std::iswdigit(history[0]) && history[4] == L'-' && history[7] == L'-');
    EXPECT_EQ(history.substr(10, 2), L"\r\n");
    for (size_t i = history.find(L'\n'); i != std::wstring::npos; i = history.find(L'\n', i + 1))
        EXPECT_EQ(history[i - 1], L'\r') << "a line ends without CR at " << i;
}
