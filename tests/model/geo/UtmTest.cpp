/*
 * Checks the conversion between degrees and UTM in both directions, and the text forms that
 * FormatUtm writes and ParseUtm reads. Reference rows go forward first; the band and zone obtained
 * there are then passed to the inverse, which must lead back to the starting degrees. A second
 * table pins the zone and band along the edges of the irregular zones and of the latitude range.
 * The last test reads one position in several spellings, then texts that must be refused.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/geo/Utm.h"

namespace {

// The band is a letter here, while the functions pass it as an index into utm::kBandLetters.
struct UtmRow {
    double lat, lon;
    int zone;
    char band;
    double easting, northing;
};

// From GeographicLib: echo LAT LON | GeoConvert -u -p 4 (the standard zones with the 32V
// and Svalbard exceptions; GeoConvert names the hemisphere, the band letter is ours).
const UtmRow kReference[] = {
    {52.5, 13.4, 33, 'U', 391390.7313, 5817855.2408},
    {-33.9, 18.4, 34, 'H', 259583.2217, 6245888.0454},
    {60, 5, 32, 'V', 276979.9264, 6658157.2024},
    {56.5, 3.5, 32, 'V', 161622.3457, 6275290.4057},
    {63.9, 11.9, 32, 'V', 642314.7486, 7089106.2586},
    {78.2, 15.6, 33, 'X', 513696.9454, 8680760.0532},
    {74, 8.9, 31, 'X', 681252.2593, 8221017.8967},
    {79, 21.5, 35, 'X', 383010.8686, 8775490.4692},
    {80.5, 40, 37, 'X', 518424.8742, 8937552.8690},
    {83.9, -70, 19, 'X', 488136.7308, 9317033.0971},
    {-79.9, 179.9, 60, 'C', 556752.1282, 1128161.3729},
    {0.0001, 0.0001, 31, 'N', 166032.5860, 11.0683},
    {-0.0001, -0.0001, 30, 'M', 833967.4140, 9999988.9317},
};

} // namespace

TEST(Utm, AgreesWithGeoConvert)
{
    for (const UtmRow& row : kReference) {
        SCOPED_TRACE(std::to_string(row.lat) + " " + std::to_string(row.lon));
        double easting, northing;
        int band, zone;
        ASSERT_TRUE(
            LatLonToUtm(row.lat, row.lon, utm::kWgs84A, utm::kWgs84InvF, easting, northing, band, zone));
        EXPECT_EQ(zone, row.zone);
        EXPECT_EQ(utm::kBandLetters[band], row.band);
        // One millimetre; the 1e-8 degrees allowed on the way back are about as much on the
        // ground.
        EXPECT_NEAR(easting, row.easting, 1e-3);
        EXPECT_NEAR(northing, row.northing, 1e-3);
        double lat, lon;
        // Starts from the table's metres, not the computed ones, so that a forward error cannot
        // cancel itself out.
        ASSERT_TRUE(
            UtmToLatLon(row.easting, row.northing, band, zone, utm::kWgs84A, utm::kWgs84InvF, lat, lon));
        EXPECT_NEAR(lat, row.lat, 1e-8);
        EXPECT_NEAR(lon, row.lon, 1e-8);
    }
}

TEST(Utm, ZonesAndBands)
{
    // Many rows sit on either side of an edge. By the six-degree rule longitude 3 falls in zone
    // 31, (3 + 180) / 6 + 1 rounded down, yet at latitude 56 it belongs to 32V.
    struct Row {
        double lat, lon;
        const wchar_t* zoneBand; // "---" outside the UTM area
    } rows[] = {
        {55.99, 3.5, L"31U"}, {56, 3, L"32V"},        {63.99, 11.99, L"32V"}, {64, 3.5, L"31W"},
        {56, 2.99, L"31V"},   {56, 12, L"33V"},       {71.99, 8.9, L"32W"},   {72, 8.9, L"31X"},
        {72, 9, L"33X"},      {83.99, 20.99, L"33X"}, {72, 21, L"35X"},       {72, 33, L"37X"},
        {72, 41.99, L"37X"},  {72, 42, L"38X"},       {72, -0.01, L"30X"},    {84, 8.9, L"32X"},
        {84.5, 0, L"31X"},    {84.51, 0, L"---"},     {85, 13.4, L"---"},     {-80.5, 0, L"31C"},
        {-80.51, 0, L"---"},  {0, 0, L"31N"},         {-0.01, 0, L"31M"},     {0, 179.999, L"60N"},
        {0, -180, L"01N"},    {0, 180, L"01N"}, // brought into range: 180 is -180
        {0, 540.5, L"01N"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.lat) + " " + std::to_string(row.lon));
        EXPECT_EQ(FormatUtm(row.lat, row.lon, utm::kWgs84A, utm::kWgs84InvF).substr(0, 3), row.zoneBand);
    }
    // Rounded to whole metres, from 391390.7313 and 5817855.2408.
    EXPECT_EQ(FormatUtm(52.5, 13.4, utm::kWgs84A, utm::kWgs84InvF), L"33U 391391E 5817855N");
    EXPECT_EQ(FormatUtm(NAN, 13.4, utm::kWgs84A, utm::kWgs84InvF), L"---");
    double easting, northing;
    int band, zone;
    // The bare conversion refuses a longitude beyond 180, whereas FormatUtm accepts even 540.5.
    EXPECT_FALSE(LatLonToUtm(52.5, 180.5, utm::kWgs84A, utm::kWgs84InvF, easting, northing, band, zone));
}

TEST(Utm, Reading)
{
    double lat0 = 0, lon0 = 0;
    ASSERT_TRUE(ParseUtm(L"32U 500000 5500000", lat0, lon0));
    EXPECT_NEAR(lat0, 49.65254292245077, 1e-9); // GeoConvert -p 14 of "32n 500000 5500000"
    // Easting 500000 is the central meridian, 32 * 6 - 183 = 9 degrees.
    EXPECT_NEAR(lon0, 9, 1e-12);
    const wchar_t* same[] = {L"32U 500000E 5500000N", L"32U N5500000 E500000", L"32U 5500000N 500000E",
                             L"32U E500000 N5500000", L"  32 U\t500000.000  5500000 "};
    for (const wchar_t* text : same) {
        double lat, lon;
        ASSERT_TRUE(ParseUtm(text, lat, lon)) << testing::PrintToString(std::wstring(text));
        // Exact equality: the spelling must not change even the last bit.
        EXPECT_EQ(lat, lat0);
        EXPECT_EQ(lon, lon0);
    }
    // Southern bands subtract the false northing.
    double lat, lon;
    ASSERT_TRUE(ParseUtm(L"34H 259583.2217 6245888.0454", lat, lon));
    EXPECT_NEAR(lat, -33.9, 1e-8);
    EXPECT_NEAR(lon, 18.4, 1e-8);
    // Among these are a surplus number, a lower-case band, the unused letter I, zones outside 1 to
    // 60, two eastings, and a prefix mixed with a suffix.
    const wchar_t* bad[] = {L"32U 500000",
                            L"32U 500000 5500000 1",
                            L"32u 500000 5500000",
                            L"32I 500000 5500000",
                            L"0U 500000 5500000",
                            L"61U 500000 5500000",
                            L"32.5U 500000 5500000",
                            L"32U 500000E 5500000E",
                            L"32U 500000X 5500000N",
                            L"32U E500000 5500000N",
                            L"32U 500.000.0 5500000",
                            L"99999999999999999999U 500000 5500000",
                            L""};
    for (const wchar_t* text : bad) {
        // A marker value that a refused text must leave in place.
        lat = lon = 7;
        EXPECT_FALSE(ParseUtm(text, lat, lon)) << testing::PrintToString(std::wstring(text));
        EXPECT_EQ(lat, 7);
    }
    EXPECT_FALSE(UtmToLatLon(500000, 5500000, 20, 32, utm::kWgs84A, utm::kWgs84InvF, lat, lon));
    EXPECT_FALSE(UtmToLatLon(500000, 5500000, -1, 32, utm::kWgs84A, utm::kWgs84InvF, lat, lon));
    EXPECT_FALSE(UtmToLatLon(INFINITY, 5500000, 10, 32, utm::kWgs84A, utm::kWgs84InvF, lat, lon));
}
