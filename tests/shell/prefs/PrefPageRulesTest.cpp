/*
 * Checks the rules behind the preference pages by calling them directly, without opening a sheet.
 * Several tests walk a table of rows under a SCOPED_TRACE, so a failure names the row that caused
 * it. Text goes in as a user would type it, and the verdict, the parsed value and often the exact
 * message are compared. Two tests take their expected results from the external programs
 * GeoConvert and proj instead of from constants.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "shell/prefs/PrefDataExchange.h"
#include "shell/prefs/PrefPageRules.h"
#include "shell/prefs/ProjectionPreset.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

TEST(PrefDataExchange, FieldsReadTheCFormWithTheirMessages)
{
    // The message counts for refused rows, the value for accepted ones. 3000000000 is above
    // 2147483647, the largest 32-bit int, and must be refused, not wrapped; 1e400 is likewise
    // beyond the largest double, about 1.8e308.
    struct Row {
        const wchar_t* text;
        int kind; // 0 signed, 1 unsigned, 2 unsigned 0..65535, 3 floating
        bool ok;
        double value;
        const wchar_t* message;
    } rows[] = {
        {L" 42 ", 0, true, 42, L""},
        {L"-7", 0, true, -7, L""},
        {L"", 0, false, 0, L"Enter an integer."},
        {L"4x", 0, false, 0, L"Enter an integer."},
        {L"3000000000", 0, false, 0, L"Enter an integer."},
        {L"-1", 1, false, 0, L"Enter a positive integer."},
        {L"65535", 2, true, 65535, L""},
        {L"65536", 2, false, 0, L"Enter an integer between 0 and 65535."},
        {L"-3", 2, false, 0, L"Enter a positive integer."},
        {L"1.5", 3, true, 1.5, L""},
        {L"-179.5", 3, true, -179.5, L""},
        {L"1,5", 3, false, 0, L"Enter a number."},
        {L"inf", 3, false, 0, L"Enter a number."},
        {L"nan", 3, false, 0, L"Enter a number."},
        {L"1e400", 3, false, 0, L"Enter a number."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " text '"
                                        << std::string(row.text, row.text + std::wcslen(row.text)) << "'");
        std::wstring message;
        bool ok = false;
        double value = 0;
        // Each kind parses into its own type and widens to double, which holds every 32-bit int
        // and unsigned exactly, so the values can be compared without a tolerance.
        if (row.kind == 0) {
            int v = 0;
            ok = ExchangeInt(row.text, v, message);
            value = v;
        } else if (row.kind == 1) {
            unsigned v = 0;
            ok = ExchangeUnsigned(row.text, v, message);
            value = v;
        } else if (row.kind == 2) {
            unsigned v = 0;
            ok = ExchangeUnsignedRange(row.text, 0, 65535, v, message);
            value = v;
        } else {
            ok = ExchangeDouble(row.text, value, message);
        }
        EXPECT_EQ(ok, row.ok);
        if (ok)
            EXPECT_EQ(value, row.value);
        else
            EXPECT_EQ(message, row.message);
    }
    EXPECT_EQ(DoubleText(-179.5), L"-179.5");
    EXPECT_EQ(DoubleText(0.1), L"0.1");
}

TEST(PrefPageRules, HomePositionShownOnlyInRange)
{
    Settings s = DefaultSettings();
    // The limits themselves count as inside: 90 and 180 give a text, while 90.5 and -180.5 give an
    // empty one.
    struct Row {
        double lat, lon;
        bool shown;
    } rows[] = {{0, 0, true}, {1e25, 1e25, false}, {90, 180, true}, {90.5, 0, false}, {0, -180.5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.lat << ", " << row.lon);
        s.m_HomeLat = row.lat;
        s.m_HomeLon = row.lon;
        EXPECT_EQ(!HomePositionText(s).empty(), row.shown);
    }
    // Latitude first, whatever the swap flag says.
    s.m_HomeLat = 52.5;
    s.m_HomeLon = 13.25;
    s.m_UnitsSwapLatLon = true;
    double lat = 0, lon = 0;
    // Formats and parses back, so a swapped order would show as latitude 13.25 instead of 52.5.
    ASSERT_TRUE(ParseHomePosition(HomePositionText(s), lat, lon)) << HomePositionText(s).size();
    EXPECT_NEAR(lat, 52.5, 1e-6);
    EXPECT_NEAR(lon, 13.25, 1e-6);
}

TEST(PrefPageRules, HomeTextClearedOrInvalid)
{
    double lat = 1, lon = 1;
    // Blank text is a valid entry that clears the home, overwriting the 1 in both variables with
    // kNoHome.
    ASSERT_TRUE(ParseHomePosition(L"  ", lat, lon));
    EXPECT_EQ(lat, kNoHome);
    EXPECT_EQ(lon, kNoHome);
    EXPECT_FALSE(ParseHomePosition(L"north of here", lat, lon));
}

// The UTM text reads as GeoConvert reads the same zone, hemisphere and metres.
TEST(PrefPageRules, UtmHomeAgreesWithGeoConvert)
{
    LV_REQUIRE_TOOL("GeoConvert");
    // The first column carries a latitude band letter, the second a hemisphere letter. Band H lies
    // in the south, where northings count down from 10000000 at the equator, so 6200000 means 3800
    // km south of it.
    struct Row {
        const wchar_t* ours;
        const char* peer;
    } rows[] = {{L"32U 500000 5500000", "32n 500000 5500000"},
                {L"33U 391775 5820116", "33n 391775 5820116"},
                {L"19H 350000 6200000", "19s 350000 6200000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.peer);
        std::string out;
        ASSERT_EQ(lvtest::RunCommand(std::string("echo '") + row.peer + "' | GeoConvert -g -p 9", &out), 0);
        std::istringstream in(out);
        // A new stream takes the global locale, which could expect a decimal comma.
        in.imbue(std::locale::classic());
        double peerLat = 0, peerLon = 0;
        ASSERT_TRUE(in >> peerLat >> peerLon) << out;
        double lat = 0, lon = 0;
        ASSERT_TRUE(ParseHomePosition(row.ours, lat, lon));
        // A tolerance of 1e-7 degrees is about one centimetre of latitude.
        EXPECT_NEAR(lat, peerLat, 1e-7);
        EXPECT_NEAR(lon, peerLon, 1e-7);
    }
}

TEST(PrefPageRules, BitsAndCountsThePagesStore)
{
    // The default 31 loses bit 3 once General stores it.
    EXPECT_EQ(SnapFlags(true, true, true, true), 23);
    // The last argument alone is worth 16, which leaves 7 for the first three in the 23 above; no
    // argument stands for the bit worth 8.
    EXPECT_EQ(SnapFlags(false, false, false, true), 16);
    // Default label flags 255 store as 15.
    EXPECT_EQ(GarminLabelFlags(true, true, true, true), 15);
    for (auto [in, out] : {std::pair(0, 1), std::pair(-3, 1), std::pair(1, 1), std::pair(4, 4)})
        EXPECT_EQ(TileCount(in), out) << in;
    // Starts at 5 so that empty text has to store 0, not just leave the old margin alone.
    int margin = 5;
    EXPECT_TRUE(ReadMargin(L"", margin));
    EXPECT_EQ(margin, 0);
    EXPECT_TRUE(ReadMargin(L"12", margin));
    EXPECT_EQ(margin, 12);
    EXPECT_EQ(FontScaleIndex(175), 3);
    EXPECT_EQ(FontScaleIndex(110), 0);
    EXPECT_EQ(FontScaleOfIndex(4), 200);
    EXPECT_EQ(FontScaleOfIndex(9), 100);
    // Out of range goes to page 0, not to the nearest end: 25 becomes 0 although 19 is kept.
    for (auto [in, out] : {std::pair(25, 0), std::pair(-1, 0), std::pair(19, 19), std::pair(5, 5)})
        EXPECT_EQ(ClampPrefPage(in), out) << in;
}

TEST(PrefPageRules, MouseKeyWords)
{
    // A default word names a character; a captured key carries FVIRTKEY in the high word.
    EXPECT_EQ(MouseKeyText(76), L"L");
    // The flags fill the high word: 1 * 65536 + 76 = 65612.
    EXPECT_EQ(MouseKeyWord(76, 0x01), 65612);
    EXPECT_EQ(MouseKeyText(65612), L"L");
    // 0x08 is the accelerator flag FCONTROL, so the word is 9 * 65536 + 75 = 589899 and reads with
    // the Ctrl prefix.
    EXPECT_EQ(MouseKeyText(MouseKeyWord(75, 0x01 | 0x08)), L"Ctrl+K");
}

TEST(PrefPageRules, GarminTextsReportWhereTheyStop)
{
    int field = -1;
    std::wstring message;
    EXPECT_TRUE(CheckGarminTexts(L"", L"", L"", field, message));
    // The trailing comma promises another number, so parsing runs into the end of the text. The
    // reported field counts from 0, which makes the third text 2.
    ASSERT_FALSE(CheckGarminTexts(L"", L"", L"BOX: 50,5,", field, message));
    EXPECT_EQ(field, 2);
    EXPECT_EQ(message, L"Syntax error in tile filter string:\n>>>unexpected end");
    ASSERT_FALSE(CheckGarminTexts(L"\"a.img", L"", L"", field, message));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(message.rfind(L"Syntax error in map file string:\n>>>", 0), 0u);
}

TEST(ProjectionPreset, ChoiceFillsTruncatedRanges)
{
    MapProjectionSettings stored;
    stored.m_Parms = L"+proj=merc +ellps=WGS84";
    stored.m_LonMin = -179.5;
    stored.m_LonMax = 179.5;
    MapProjectionSettings fields;
    fields.m_Parms = L"+proj=eqc";
    // Row 0 takes the stored block and ignores the definition in fields. The ranges are cut
    // towards zero, so -179.5 becomes -179, where rounding down would give -180.
    MapProjectionSettings block = ChooseProjectionPreset(0, fields, stored);
    EXPECT_EQ(block.m_Parms, stored.m_Parms);
    EXPECT_EQ(block.m_LonMin, -179);
    EXPECT_EQ(block.m_LonMax, 179);
    block = ChooseProjectionPreset(6, fields, stored);
    EXPECT_EQ(block.m_LatMin, 0);
    EXPECT_EQ(block.m_LatMax, 90);
    block = ChooseProjectionPreset(7, fields, stored);
    EXPECT_EQ(block.m_LatMin, -90);
    EXPECT_EQ(block.m_LatMax, 0);
    EXPECT_EQ(FindProjectionPreset(L"+proj=moll +ellps=WGS84 +over +lon_0=0"), 4);
    // The shorter definition is no match although it begins like row 4, and an unmatched one
    // answers 0, the row for the stored settings.
    EXPECT_EQ(FindProjectionPreset(L"+proj=moll"), 0);
}

TEST(ProjectionPreset, EveryPresetPassesTheTest)
{
    for (int row = 1; row < kProjectionPresetCount; ++row) {
        const ProjectionPreset& preset = GetProjectionPreset(row);
        SCOPED_TRACE(row);
        MapProjectionSettings block = ChooseProjectionPreset(row, {}, {});
        std::wstring message;
        EXPECT_TRUE(TestProjection(block, message)) << std::string(message.begin(), message.end());
        EXPECT_EQ(block.m_Parms, preset.definition);
    }
}

TEST(ProjectionPreset, TestMessagesInOrder)
{
    // The rows pin the order of the checks. The first breaks both order rules, 10 to 10 and 50 to
    // 10, and must report longitude. 1e300 * 1e300 overflows to infinity, which passes the
    // greater-than check and is caught by the limit.
    struct Row {
        const wchar_t* definition;
        double lonMin, lonMax, latMin, latMax;
        const wchar_t* message;
    } rows[] = {
        {L"+proj=moll", 10, 10, 50, 10, L"Range: Maximum longitude value is less or equal than minimum."},
        {L"+proj=moll", -10, 10, 50, 10, L"Range: Maximum latitude value is less or equal than minimum."},
        {L"+proj=moll", -1000, 10, -10, 10, L"Range: Longitudes must lie within -540 and 540."},
        {L"+proj=moll", -10, 1e300 * 1e300, -10, 10, L"Range: Longitudes must lie within -540 and 540."},
        // invproj refuses these: "inverse projection not available".
        {L"+proj=airy +ellps=WGS84", -10, 10, -10, 10, L"Projection has no inverse form."},
        {L"+proj=boggs +ellps=WGS84", -10, 10, -10, 10, L"Projection has no inverse form."},
    };
    for (const Row& row : rows) {
        MapProjectionSettings block;
        block.m_Parms = row.definition;
        block.m_LonMin = row.lonMin;
        block.m_LonMax = row.lonMax;
        block.m_LatMin = row.latMin;
        block.m_LatMax = row.latMax;
        std::wstring message;
        EXPECT_FALSE(TestProjection(block, message));
        EXPECT_EQ(message, row.message);
    }
}

// A refused definition reports the number and text proj itself prints for it.
TEST(ProjectionPreset, RefusedDefinitionAsProjReportsIt)
{
    LV_REQUIRE_TOOL("proj");
    for (const char* definition : {"+proj=foo", "+proj=utm +zone=99 +ellps=WGS84", "+proj=merc +ellps=foo"}) {
        SCOPED_TRACE(definition);
        std::string out;
        // The definition is left unquoted so the shell splits it into one argument per parameter;
        // 2>&1 brings the error text into the pipe.
        lvtest::RunCommand(std::string("echo 0 0 | proj ") + definition + " 2>&1 | head -1", &out);
        // proj_create: Error 1027 (Invalid value for an argument): ...
        const size_t open = out.find('(');
        const size_t close = out.find(')', open);
        // Covers a missing opening bracket too, since a search starting at npos finds nothing.
        ASSERT_NE(close, std::string::npos) << out;
        // Takes the characters after the six of "Error " up to the next space, 1027 in the sample
        // line.
        const std::string number = out.substr(out.find("Error ") + 6,
                                              out.find(' ', out.find("Error ") + 6) - out.find("Error ") - 6);
        const std::string text = out.substr(open + 1, close - open - 1);
        MapProjectionSettings block;
        block.m_Parms = std::wstring(definition, definition + std::strlen(definition));
        std::wstring message;
        ASSERT_FALSE(TestProjection(block, message));
        const std::string expected = "Projection parameter test failed.\n\nError " + number + ": " + text +
                                     ".\n\n\"" + definition + "\"";
        EXPECT_EQ(std::string(message.begin(), message.end()), expected);
    }
}

} // namespace
