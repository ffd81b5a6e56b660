#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/geo/Georef.h"

// Published examples: the ArcGIS Runtime CoordinateFormatter reference (Edinburgh, MKML at
// three precisions) and the ArcObjects reference (FJFL000000 for 40°N 100°W); positions
// are taken inside the cells, since a text names the cell's south-west corner.
TEST(Georef, PublishedExamples)
{
    struct Row {
        double lat, lon;
        int digits;
        const wchar_t* text;
    } rows[] = {
        {55 + 56.655 / 60, -4 + 50.285 / 60, 2, L"MKML5056"},
        {55 + 56.655 / 60, -4 + 50.285 / 60, 3, L"MKML502566"},
        {55 + 56.655 / 60, -4 + 50.285 / 60, 4, L"MKML50285665"},
        {40, -100, 3, L"FJFL000000"},
        {52.5, 13.4, 4, L"NKPH24003000"},
        // Digits are limited to 2..4.
        {52.5, 13.4, 1, L"NKPH2430"},
        {52.5, 13.4, 9, L"NKPH24003000"},
        // The poles and the date line stay in the last cells; positions are brought into range.
        {90, 179.99999, 2, L"ZMQQ5959"},
        {-90, -180, 2, L"AAAA0000"},
        {90, 180, 2, L"AMAQ0059"},
        {100, 193.5, 2, L"AMPF3000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(FormatGeoref(row.lat, row.lon, row.digits), row.text);
    }
    EXPECT_EQ(FormatGeoref(NAN, 0, 4), L"---");
}

TEST(Georef, Reading)
{
    struct Row {
        const wchar_t* text;
        double lat, lon;
    } rows[] = {
        {L"NKPH24003000", 52.5, 13.4},
        {L"NKPH2430", 52.5, 13.4},
        {L"NKPH240300", 52.5, 13.4},
        {L"MKML50285665", 55 + 56.65 / 60, -4 + 50.28 / 60},
        {L"MKML5028256652", 55 + 56.652 / 60, -4 + 50.282 / 60},
        {L"  NKPH2430 \t", 52.5, 13.4},
        // A letter S, X, R or H ends the digits; what follows is not read.
        {L"NKPH2430S", 52.5, 13.4},
        {L"NKPH2430Xanything", 52.5, 13.4},
        {L"AAAA0000", -90, -180},
        {L"ZMQQ5959", 89 + 59 / 60.0, 179 + 59 / 60.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        double lat = 0, lon = 0;
        ASSERT_TRUE(ParseGeoref(row.text, lat, lon));
        EXPECT_NEAR(lat, row.lat, 1e-12);
        EXPECT_NEAR(lon, row.lon, 1e-12);
    }
    const wchar_t* bad[] = {L"NKPH24003", L"NKPH",      L"NKPH24",   L"NKPH240030000000",
                            L"NKPH2430A", L"NKPH 2430", L"nkph2430", L"IKPH2430",
                            L"NNPH2430",  L"NKRH2430",  L"NKPO2430", L"NKPH6000",
                            L"NKPH0060",  L"",          L"NKP"};
    for (const wchar_t* text : bad) {
        double lat = 7, lon = 7;
        EXPECT_FALSE(ParseGeoref(text, lat, lon)) << testing::PrintToString(std::wstring(text));
        EXPECT_EQ(lat, 7);
        EXPECT_EQ(lon, 7);
    }
}
