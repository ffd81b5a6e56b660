#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "model/geo/FormatLatLon.h"
#include "model/text/LatLonFormatSet.h"
#include "model/geo/ParsedLatLon.h"

TEST(FormatLatLon, Placeholders)
{
    struct Row {
        double lat, lon;
        bool isLatitude;
        const wchar_t* format;
        std::wstring text;
    } rows[] = {
        {52.12345678, 13.4, true, L"%+03C %07.4m", L"+52 07.4074"},
        {52.12345678, 13.4, true, L"", L"N52 7.407407"},
        {-0.25, 0, true, L"%H %02D %07.4m", L"S 00 15.0000"},
        {0, 0, true, L"%H", L"N"},
        {0, -0.0, false, L"%h", L"E"},
        {0, -1e-9, false, L"%-5H|", L"W|"},
        {-33.5125, 151.2, true, L"%C|%D|%M|%S|%d|%m|%s", L"-33|33|30|45|33.512500|30.750001|45.000001"},
        {-33.5125, 151.2, true, L"%c %.2p %p", L"-33.512500 -34 -33.5125"},
        {52.5, 13.4, true, L"%G", L"NKPH24003000"},
        {52.5, 13.4, true, L"[%14.4G]", L"[          NKPH]"},
        {52.5, 13.4, true, L"%U", L"33U 391391E 5817855N"},
        {85, 13.4, true, L"%U", L"---"},
        {52.5, 13.4, false, L"%Z", L""},
        {52.5, 13.4, true, L"100%% %D%", L"100% 52%"},
        {52.5, 13.4, true, L"%5%", L"%5%"},
        // A printf conversion of other text is copied with what follows up to a placeholder.
        {52.5, 13.4, true, L"%5.2f", L"%5.2f"},
        {52.5, 13.4, true, L"%5.2f %H", L"%5.2f %H"},
        {52.5, 13.4, true, L"%x %D", L"%x %D"},
        // Conversions outside the closed set never reach printf.
        {52.5, 13.4, true, L"%*D %D", L"%*D 52"},
        {52.5, 13.4, true, L"%ld|%lc", L"52.500000|52.500000"},
        {52.5, 13.4, true, L"%q", L"%q"},
        {52.5, 13.4, true, L"%999999999D|", std::wstring(62, L' ') + L"52|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.format)));
        EXPECT_EQ(FormatCoordinate(row.lat, row.lon, row.isLatitude, row.format), row.text);
    }
}

// Degrees, minutes and seconds come from one value: a coordinate a hair below a whole
// degree or minute shows the next one rather than the one before, and a negative
// coordinate keeps its sign when its whole degrees are 0.
TEST(FormatLatLon, WholeUnitsAgreeWithTheRest)
{
    struct Row {
        double x;
        const wchar_t* format;
        const wchar_t* text;
    } rows[] = {
        {52.999999999, L"%C %07.4m", L"53 00.0000"},
        {-52.999999999, L"%C %07.4m", L"-53 00.0000"},
        {-52.999999999, L"%D %07.4m", L"53 00.0000"},
        {-0.5, L"%C %07.4m", L"-0 30.0000"},
        {-0.5, L"%+03C %07.4m", L"-00 30.0000"},
        {-0.5, L"%02C %02M %05.2s", L"-0 30 00.00"},
        {0.5, L"%+03C %07.4m", L"+00 30.0000"},
        // 47.9999999 minutes: the whole minutes have turned, so the seconds start again.
        {52 + 47.99999996 / 60, L"%02D %02M %05.2s", L"52 48 00.00"},
        {52 + 47.99999996 / 60, L"%02D %02M %02S", L"52 48 00"},
        {52 + 47.9999 / 60, L"%02D %02M %05.2s", L"52 47 59.99"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.format)) + " " + std::to_string(row.x));
        EXPECT_EQ(FormatLatitude(row.x, 0, row.format), row.text);
    }
}

TEST(FormatLatLon, JoinsAndSwaps)
{
    EXPECT_EQ(FormatLatLon(52.5, 13.4, false, L"%.1c", L"%.2c"), L"52.5, 13.40");
    EXPECT_EQ(FormatLatLon(52.5, 13.4, true, L"%.1c", L"%.2c"), L"13.40, 52.5");
    EXPECT_EQ(FormatLatLon(52.5, 13.4, false, L"%G", L"%Z"), L"NKPH24003000");
    EXPECT_EQ(FormatLatLon(52.5, 13.4, true, L"%U", L"%Z"), L"33U 391391E 5817855N");
    EXPECT_EQ(FormatLatLon(52.5, 13.4, false, L"", L""), L"N52 30.000001, E13 24.000001");
}

// The marker of a missing fix and values that are no numbers still give a text.
TEST(FormatLatLon, ValuesOutsideTheGlobe)
{
    const double values[] = {1e25, -1e25, NAN, INFINITY, 1e300};
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i) {
        LatLonFormat format = LatLonFormatSet::GetFormat(i);
        for (double v : values) {
            std::wstring text = FormatLatLon(v, v, false, format.m_latFormat, format.m_lonFormat);
            EXPECT_FALSE(text.empty()) << i;
        }
    }
}

TEST(LatLonFormatSet, Presets)
{
    ASSERT_EQ(LatLonFormatSet::GetCount(), 15);
    LatLonFormat user = LatLonFormatSet::GetFormat(0);
    EXPECT_EQ(user.m_description, L"user defined format");
    EXPECT_TRUE(user.m_latFormat.empty() && user.m_lonFormat.empty());
    LatLonFormat dms = LatLonFormatSet::GetFormat(12);
    EXPECT_EQ(dms.m_description, L"degrees, minutes and seconds with hemisphere character and unit");
    EXPECT_EQ(dms.m_latFormat, L"%02D\u00B0 %02M' %02S\" %H");
    EXPECT_EQ(dms.m_lonFormat, L"%03D\u00B0 %02M' %02S\" %H");
    EXPECT_EQ(LatLonFormatSet::GetFormat(14).m_latFormat, L"%U");
    EXPECT_TRUE(LatLonFormatSet::GetFormat(15).m_description.empty());
    EXPECT_TRUE(LatLonFormatSet::GetFormat(-1).m_description.empty());
}

// Every preset writes a text that reads back to the same position within what the preset
// shows, in the notation the preset wrote.
TEST(LatLonFormatSet, EveryPresetReadsBack)
{
    // Degrees each preset resolves: 1e-8 degrees, 1e-4 minutes, 0.01 or 1 seconds, GEOREF's
    // 0.01-minute cells (truncated, so a whole cell off at worst), UTM's whole metres.
    const double tolerance[] = {1e-4 / 60,  1e-8,      1e-8,        1e-8,        1e-4 / 60,
                                1e-4 / 60,  1e-4 / 60, 0.01 / 3600, 0.01 / 3600, 0.01 / 3600,
                                1.0 / 3600, 1e-4 / 60, 1.0 / 3600,  0.0101 / 60, 2e-5};
    const double lats[] = {0, 0.5, -0.5, 52.12345678, -33.99999999, 89.9, -79.5, 47.0000000001, 12.345};
    const double lons[] = {0, 0.25, -0.75, 13.4, -179.9, 179.5, 7.6543, -120.00000001, 100.1};
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i) {
        LatLonFormat format = LatLonFormatSet::GetFormat(i);
        for (double lat : lats) {
            for (double lon : lons) {
                if (i == 14 && (lat > 84 || lat < -80))
                    continue; // outside the UTM area
                std::wstring text = FormatLatLon(lat, lon, false, format.m_latFormat, format.m_lonFormat);
                SCOPED_TRACE(testing::PrintToString(text) + " preset " + std::to_string(i));
                ParsedLatLon parsed;
                ASSERT_TRUE(parsed.Parse(text));
                EXPECT_NEAR(parsed.m_lat, lat, tolerance[i]);
                EXPECT_NEAR(parsed.m_lon, lon, tolerance[i] / (i == 14 ? std::cos(lat * M_PI / 180) : 1));
            }
        }
    }
}

// The help text names every placeholder of the formatter, in the order of its table, and
// each example it gives ("FORMAT" gives "TEXT", for latitude 52.12345678) is what the
// formatter writes.
TEST(LatLonFormatSet, HelpTextListsThePlaceholdersAndItsExamplesHold)
{
    const std::wstring help = LoadLatLonFormatHelpText();
    ASSERT_EQ(help.rfind(L"Longitude Latitude Format Placeholder\r\n\r\n%H, %h\t", 0), 0u);
    size_t at = 0;
    for (const wchar_t* placeholder : {L"%C\t", L"%D\t", L"%M\t", L"%S\t", L"%c\t", L"%p\t", L"%d\t", L"%m\t",
                                       L"%s\t", L"%G\t", L"%U\t", L"%Z\t", L"%%\t"}) {
        SCOPED_TRACE(placeholder);
        const size_t next = help.find(std::wstring(L"\r\n") + placeholder, at);
        ASSERT_NE(next, std::wstring::npos);
        at = next + 1;
    }
    EXPECT_EQ(help.find(L"\r\n", at) + 2, help.size() - 2); // then only a blank line
    EXPECT_EQ(help.substr(help.size() - 4), L"\r\n\r\n");

    const std::wregex example(LR"re("([^"]+)" gives "([^"]*)")re");
    int count = 0;
    for (std::wsregex_iterator it(help.begin(), help.end(), example), end; it != end; ++it, ++count)
        EXPECT_EQ(FormatLatitude(52.12345678, 13.4, (*it)[1].str()), (*it)[2].str()) << (*it)[1].str();
    EXPECT_EQ(count, 9);
    EXPECT_NE(help.find(FormatLatitude(52.5, 13.4, L"%G")), std::wstring::npos);
    for (wchar_t c : help)
        EXPECT_LT(c, 0x80) << "ANSI text beyond ASCII";
}
