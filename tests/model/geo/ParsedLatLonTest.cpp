/*
 * Checks how coordinate text is read: which notation is recognised, which position results, and
 * which pair of format strings is reported for that notation. Rows of accepted text run through
 * one helper, rejected texts must leave the result object empty, and the last test looks at the
 * token list by itself. The expected formats use the placeholders of the coordinate formatter, so
 * a position can be written again in the notation it was read in.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/ParsedLatLon.h"

namespace {

// One accepted text with the position in degrees and the two formats the parser must report for
// it.
struct Reading {
    const wchar_t* text;
    double lat, lon;
    const wchar_t* latFormat;
    const wchar_t* lonFormat;
};

// A failed ASSERT leaves only this helper, so the remaining rows of the calling loop are still
// checked.
void ExpectReading(const Reading& row)
{
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
    ParsedLatLon parsed;
    ASSERT_TRUE(parsed.Parse(row.text));
    EXPECT_NEAR(parsed.m_lat, row.lat, 1e-9);
    EXPECT_NEAR(parsed.m_lon, row.lon, 1e-9);
    EXPECT_EQ(parsed.m_latFormat, row.latFormat);
    EXPECT_EQ(parsed.m_lonFormat, row.lonFormat);
}

} // namespace

// One text per degree notation, in the order they are tried.
TEST(ParsedLatLon, DegreeNotations)
{
    const double lat = 52 + 7.5 / 60, lon = 13 + 24.25 / 60;
    const double latS = 52 + 7 / 60.0 + 30.5 / 3600, lonS = 13 + 24 / 60.0 + 15 / 3600.0;
    // Most notations come as a signed form, one with the hemisphere in front and one with it
    // behind. Signed forms report %C with a sign, the others report %D or %d and leave the
    // direction to %H. Longitude fields are one character wider, for three-digit degrees. A
    // fraction in the seconds of one coordinate is enough to give both the %05.2s format, as in "N
    // 52 07 30.5, E 13 24 15". The letter o is read as east, and the typographic quotes count as
    // minute or second marks.
    const Reading rows[] = {
        {L"52.125, 13.4041667", 52.125, 13.4041667, L"%.8c", L"%.8c"},
        {L"N 52.125, E 13.5", 52.125, 13.5, L"%H %011.8d", L"%H %012.8d"},
        {L"52.125 S, 13.5 W", -52.125, -13.5, L"%011.8d %H", L"%012.8d %H"},
        {L"52.125\u00B0, -13.5\u00B0", 52.125, -13.5, L"%.8c\u00B0", L"%.8c\u00B0"},
        {L"n 52.125\u00B0, o 13.5\u00B0", 52.125, 13.5, L"%H %011.8d\u00B0", L"%H %012.8d\u00B0"},
        {L"52.125\u00B0 s, 13.5\u00B0 w", -52.125, -13.5, L"%011.8d\u00B0 %H", L"%012.8d\u00B0 %H"},
        {L"-52 07.5, +13 24.25", -lat, lon, L"%+03C %07.4m", L"%+04C %07.4m"},
        {L"N 52 07.5, E 13 24.25", lat, lon, L"%H %02D %07.4m", L"%H %03D %07.4m"},
        {L"52 07.5 N, 013 24.25 E", lat, lon, L"%02D %07.4m %H", L"%03D %07.4m %H"},
        {L"52\u00B007.5', 13\u00B024.25'", lat, lon, L"%+03C\u00B0%07.4m'", L"%+04C\u00B0%07.4m'"},
        {L"S 52\u00B0 07.5\u2032, W 13\u00B0 24.25\u2019", -lat, -lon, L"%H %02D\u00B0%07.4m'",
         L"%H %03D\u00B0%07.4m'"},
        {L"52\u00B007.5`N,13\u00B024.25\u00B4E", lat, lon, L"%02D\u00B0%07.4m' %H", L"%03D\u00B0%07.4m' %H"},
        {L"52 07 30, 13 24 15", 52 + 7 / 60.0 + 30 / 3600.0, lonS, L"%+03C %02M %02S", L"%+04C %02M %02S"},
        {L"N52 07 30 E13 24 15", 52 + 7 / 60.0 + 30 / 3600.0, lonS, L"%H %02D %02M %02S",
         L"%H %03D %02M %02S"},
        {L"52 07 30 N; 13 24 15 E", 52 + 7 / 60.0 + 30 / 3600.0, lonS, L"%02D %02M %02S %H",
         L"%03D %02M %02S %H"},
        {L"52 07 30.5, 13 24 15.0", latS, lonS, L"%+03C %02M %05.2s", L"%+04C %02M %05.2s"},
        {L"N 52 07 30.5, E 13 24 15", latS, lonS, L"%H %02D %02M %05.2s", L"%H %03D %02M %05.2s"},
        {L"52 07 30.5 N, 13 24 15.0 E", latS, lonS, L"%02D %02M %05.2s %H", L"%03D %02M %05.2s %H"},
        {L"52\u00B007'30.5\", 13\u00B024'15\u201D", latS, lonS, L"%+03C\u00B0%02M'%05.2s\"",
         L"%+04C\u00B0%02M'%05.2s\""},
        {L"N 52\u00B007'30.5'' E 13\u00B024'15\u2033", latS, lonS, L"%H %02D\u00B0%02M'%05.2s\"",
         L"%H %03D\u00B0%02M'%05.2s\""},
        {L"52\u00B007'30.5\"N 13\u00B024'15\"E", latS, lonS, L"%02D\u00B0%02M'%05.2s\" %H",
         L"%03D\u00B0%02M'%05.2s\" %H"},
        {L"52\u00B007'30.5, 13\u00B024'15", latS, lonS, L"%+03C\u00B0%02M'%05.2s", L"%+04C\u00B0%02M'%05.2s"},
        {L"N52\u00B007'30.5 E13\u00B024'15", latS, lonS, L"%H %02D\u00B0%02M'%05.2s",
         L"%H %03D\u00B0%02M'%05.2s"},
        {L"52\u00B007'30.5N 13\u00B024'15E", latS, lonS, L"%02D\u00B0%02M'%05.2s %H",
         L"%03D\u00B0%02M'%05.2s %H"},
    };
    for (const Reading& row : rows)
        ExpectReading(row);
}

TEST(ParsedLatLon, SeparatorsAndOtherNotations)
{
    // A comma can be the separator or the decimal mark: in "52.5, 13.4" it separates, in
    // "52,5;13,4" it belongs to the numbers. Exactly 60 seconds are accepted and carry over, so "0
    // 0 60" is 1/60 degree. GEOREF and UTM texts describe both coordinates at once, so their
    // format stands in the latitude slot and the longitude gets %Z, which writes nothing. Easting
    // 500000 is the central meridian of its zone, 9 degrees east for zone 32.
    const Reading rows[] = {
        {L"52.5, 13.4", 52.5, 13.4, L"%.8c", L"%.8c"},
        {L"52,5;13,4", 52.5, 13.4, L"%.8c", L"%.8c"},
        {L"52.5 13.4", 52.5, 13.4, L"%.8c", L"%.8c"},
        {L"\t52,5 \t 13,4 ", 52.5, 13.4, L"%.8c", L"%.8c"},
        {L"N 52 30.000 E 13 24.000", 52.5, 13.4, L"%H %02D %07.4m", L"%H %03D %07.4m"},
        {L".5, -.25", 0.5, -0.25, L"%.8c", L"%.8c"},
        // Of the fraction, nine digits count.
        {L"1.1234567891111, 2", 1.123456789, 2, L"%.8c", L"%.8c"},
        {L"-90, 180", -90, 180, L"%.8c", L"%.8c"},
        {L"0 0 60, 0 0 0", 1 / 60.0, 0, L"%+03C %02M %02S", L"%+04C %02M %02S"},
        {L"NKPH24003000", 52.5, 13.4, L"%G", L"%Z"},
        {L"32U 500000 5500000", 49.6525429225, 9, L"%U", L"%Z"},
    };
    for (const Reading& row : rows)
        ExpectReading(row);
}

TEST(ParsedLatLon, FailuresLeaveNothing)
{
    // Covers values out of range, a missing or extra coordinate, doubled marks, signs and
    // separators, hemispheres that are repeated or in the wrong order, and incomplete grid
    // references. The limits are close: 60.5 seconds fail although 60 are accepted.
    const wchar_t* texts[] = {
        L"52 60.0, 13 0.0", // minutes below 60
        L"52 30 60.5, 13 0 0",
        L"90.5, 13",
        L"52, 180.5",
        L"181 0, 0 0",
        L"",
        L"   ",
        L"52.5",
        L"52.5, 13.4, 7",
        L"52.5,, 13.4",
        L"52..5, 13.4",
        L"., 13.4",
        L"52.5, 13.4x",
        L"52\u00B0 30\u00B0, 13\u00B0",
        L"N 52.5 S, 13.4",
        L"E 52.5, N 13.4",
        L"- - 52.5, 13.4",
        L"52.5:13.4",
        L"NKPH24003",
        L"32U 500000",
    };
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        ParsedLatLon parsed;
        // Filled in beforehand so that the checks below prove a failed Parse clears old values
        // instead of leaving them.
        parsed.m_lat = 1;
        parsed.m_lonFormat = L"%c";
        EXPECT_FALSE(parsed.Parse(text));
        EXPECT_EQ(parsed.m_lat, 0);
        EXPECT_EQ(parsed.m_lon, 0);
        EXPECT_TRUE(parsed.m_latFormat.empty() && parsed.m_lonFormat.empty());
    }
}

TEST(ParsedLatLon, Tokens)
{
    // With the comma as decimal mark "52,5" is one number, while "1,2,3" has a second mark and
    // becomes a single error token. The sign is a token of its own, two apostrophes join into one
    // second mark, and the backtick is a minute mark. The unknown x gives an error token but does
    // not stop the scan.
    std::vector<CoordToken> tokens = TokenizeCoordinates(L" -52,5\u00B0 7'' 3` ;N o x 1,2,3", L',');
    std::vector<int> kinds;
    for (const CoordToken& token : tokens)
        kinds.push_back(token.m_kind);
    const std::vector<int> expected = {CoordToken::kSign,
                                       CoordToken::kFloat,
                                       CoordToken::kDegreeMark,
                                       CoordToken::kInt,
                                       CoordToken::kSecondMark,
                                       CoordToken::kInt,
                                       CoordToken::kMinuteMark,
                                       CoordToken::kSeparator,
                                       CoordToken::kLatHemisphere,
                                       CoordToken::kLonHemisphere,
                                       CoordToken::kError,
                                       CoordToken::kError,
                                       CoordToken::kEnd};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(tokens[0].m_value, -1);
    EXPECT_EQ(tokens[1].m_value, 52.5);
    EXPECT_EQ(tokens[1].m_text, L"52,5");
    // Positions are zero-based character offsets into the text: the blank is 0, the sign 1, the
    // number 2.
    EXPECT_EQ(tokens[1].m_position, 2);
    EXPECT_EQ(tokens[4].m_text, L"''");
    // The end token sits just past the last character, so its position equals the length of the
    // text.
    EXPECT_EQ(tokens.back().m_position, 27);
    EXPECT_STREQ(CoordToken::KindName(CoordToken::kEnd), L"eot");
    EXPECT_STREQ(CoordToken::KindName(CoordToken::kSeparator), L"comma");
    EXPECT_STREQ(CoordToken::KindName(CoordToken::kSecondMark), L"\"");
    // A kind outside the known ones is named like an error token.
    EXPECT_STREQ(CoordToken::KindName(42), L"error");
}
