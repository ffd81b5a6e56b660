// The calculator pages without their window, against GeographicLib's GeodSolve and
// RhumbSolve, PROJ's geod and cct, and GeoConvert.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/geo/GeoDatumTable.h"
#include "model/geo/GeoLine.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"
#include "views/dialogs/GeoCalcPageModels.h"

namespace geocalctest {

using namespace geocalc;

// The sphere of the great circle and rhumb line methods, metres per radian.
constexpr const char* kSphere = "6366707.0194937";

// Gives each test an empty store of its own, so a page that loads finds only what the test wrote,
// and puts the earlier store back afterwards.
class GeoCalcModels : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }

    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();

private:
    std::shared_ptr<ProfileStore> m_previous;
};

// Two points in degrees, in the order in which the peers' input lines carry them.
struct Pair {
    double lat1, lon1, lat2, lon2;
};

// Seeded pairs all over the world, with an exactly antipodal and a nearly antipodal one.
std::vector<Pair> SeededPairs()
{
    // The fixed seed repeats the same pairs from run to run. The standard fixes the generator's
    // numbers but not how the distribution maps them, so another standard library may give other
    // pairs.
    std::mt19937 random(71);
    // Latitudes stop at 89 degrees to keep off the poles, where an azimuth loses its meaning.
    std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180);
    // The antipode of (10, 20) is (-10, -160), which makes the first pair exact. That of (0.5, 0)
    // is (-0.5, 180), so the second misses by 0.1 and 0.3 degrees. The third is one point twice.
    // The antipodal pair must stay first, because the distance test leaves out the azimuth of row
    // 0.
    std::vector<Pair> pairs = {{10, 20, -10, -160}, {0.5, 0, -0.6, 179.7}, {52.5, 13.25, 52.5, 13.25}};
    for (int i = 0; i < 20; ++i)
        pairs.push_back({lat(random), lon(random), lat(random), lon(random)});
    for (Pair& p : pairs) { // the texts carry 7 decimals; the peers get the same values
        // A value such as 52.123456789 becomes 52.1234568, so printing it with 7 decimals loses
        // nothing more.
        for (double* v : {&p.lat1, &p.lon1, &p.lat2, &p.lon2})
            *v = std::round(*v * 1e7) / 1e7;
    }
    return pairs;
}

std::wstring PointText(double lat, double lon)
{
    return StrFormat(L"%.7lf, %.7lf", lat, lon);
}

// Runs a peer over lines of input; its output lines.
std::vector<std::string> RunPeer(const std::string& command, const std::string& input)
{
    // The directory has to live until the command has run, as the peer reads its input from there.
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "in.txt", input);
    std::string output;
    // An EXPECT, because gtest's ASSERT macros need a function that returns void. After a failure
    // the lines may be too few, so callers compare their number with the rows before indexing.
    EXPECT_EQ(lvtest::RunCommand(command + " < " + (dir / "in.txt").string(), &output), 0) << command;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    // getline drops the newline, and a final newline adds no empty line, so one line of output
    // gives one entry.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Peers and the pages write numbers in the C form whatever the test's locale.
bool ReadPeerNumbers(const std::string& text, double& a, double& b)
{
    std::istringstream in(text);
    // A new stream takes the global locale, and under a German one the point would end the number.
    // The locale has to be set before the first read.
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> a >> b);
}

double PeerNumber(const std::string& word)
{
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    // NAN is left in place when the word is empty, as the read then fails before it stores
    // anything. Letters in place of a number are stored as 0 by the stream's own rule.
    double value = NAN;
    in >> value;
    return value;
}

// The read stops at the blank before the unit, so "1.000 km" gives 1.
double LeadingNumber(const std::wstring& text)
{
    return PeerNumber(WideToUtf8(text));
}

// The azimuth text carries the angle twice, as in "0.000 ° (0.000000)", and this takes the finer
// one from the parentheses. Without them NAN comes back, which fails the caller's comparison
// because nothing is less than NAN.
double AzimuthInParens(const std::wstring& text)
{
    const size_t open = text.find(L'(');
    return open == std::wstring::npos ? NAN : PeerNumber(WideToUtf8(text.substr(open + 1)));
}

// Smallest angle between two directions or longitudes, whichever way round they are written. For
// 179.9999 and -179.9999 the difference is 359.9998; taking off 360 leaves -0.0002, and the result
// is 0.0002.
double AngleDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return std::fabs(d);
}

TEST_F(GeoCalcModels, DistanceAgreesWithPeersByEveryMethod)
{
    LV_REQUIRE_TOOL("GeodSolve");
    LV_REQUIRE_TOOL("RhumbSolve");
    LV_REQUIRE_TOOL("geod");
    const std::vector<Pair> pairs = SeededPairs();
    // All three peers read latitude before longitude, so one input text serves them all.
    std::string input;
    for (const Pair& p : pairs)
        input += StrFormatA("%.7f %.7f %.7f %.7f\n", p.lat1, p.lon1, p.lat2, p.lon2);
    // Columns count from 0 in the peer's output line, split at blanks.
    struct Peer {
        int method;
        std::string command;
        int azimuthColumn, distanceColumn;
        double metres; // tolerance of the distance beyond the text's last digit
    };
    // GeodSolve and geod print the azimuths at both ends before the distance, which puts it in
    // column 2. A rhumb line keeps one azimuth, so RhumbSolve has the distance in column 1. Great
    // circle and rhumb line run on the sphere kSphere, the latter with flattening 0.
    const Peer peers[] = {
        {kGeoVincenty, "GeodSolve -i -p 6", 0, 2, 0.0005},
        {kGeoGreatCircle, std::string("geod +R=") + kSphere + " -I -f %.9f", 0, 2, 0.0005},
        {kGeoRhumbLine, std::string("RhumbSolve -e ") + kSphere + " 0 -i -p 6", 0, 1, 0.0005},
    };
    for (const Peer& peer : peers) {
        const std::vector<std::string> lines = RunPeer(peer.command, input);
        ASSERT_EQ(lines.size(), pairs.size()) << peer.command;
        for (size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(peer.command + " row " + std::to_string(i) + ": " + lines[i]);
            std::istringstream row(lines[i]);
            std::vector<double> columns;
            for (std::string word; row >> word;)
                columns.push_back(PeerNumber(word));
            // The azimuth is in column 0 for each peer, so this check covers both columns read
            // below.
            ASSERT_GT(columns.size(), size_t(peer.distanceColumn));
            DistancePage page;
            page.m_method = peer.method;
            page.m_point1 = PointText(pairs[i].lat1, pairs[i].lon1);
            page.m_point2 = PointText(pairs[i].lat2, pairs[i].lon2);
            ASSERT_TRUE(page.Calculate()) << WideToUtf8(page.m_distance);
            // The text rounds to the millimetre; half of one more for the formula.
            EXPECT_NEAR(LeadingNumber(page.m_distance), columns[peer.distanceColumn], 0.0005 + peer.metres);
            EXPECT_EQ(page.m_distance.substr(page.m_distance.size() - 2), L" m");
            // Two pairs have no azimuth to compare: the single point given twice, found by its
            // distance below 1 m, and the exact antipodes in row 0, where on a sphere each
            // direction is equally short.
            const bool degenerate = columns[peer.distanceColumn] < 1 || i == 0;
            if (!degenerate) {
                // The page writes six decimals, so its rounding alone can take 0.5e-6 of this.
                EXPECT_LT(AngleDiff(AzimuthInParens(page.m_azimuth), columns[peer.azimuthColumn]), 1.5e-6);
            }
        }
    }
}

TEST_F(GeoCalcModels, DistanceInEveryUnit)
{
    // GeoDistance takes longitude first, while the texts below have latitude first.
    const double metres = GeoDistance(13.25, 52.5, 2.35, 48.85, kGeoVincenty);
    const wchar_t* abbreviations[] = {L"ft", L"m", L"yd", L"km", L"mi", L"nmi"};
    // Metres per unit, in the order of the abbreviations above; the index is the value of m_unit.
    const double perUnit[] = {0.3048, 1, 0.9144, 1000, 1609.344, 1852};
    for (int unit = 0; unit < 6; ++unit) {
        SCOPED_TRACE(unit);
        DistancePage page;
        page.m_unit = unit;
        page.m_point1 = L"52.5, 13.25";
        page.m_point2 = L"48.85, 2.35";
        ASSERT_TRUE(page.Calculate());
        EXPECT_NEAR(LeadingNumber(page.m_distance), metres / perUnit[unit], 0.0005);
        // The check before this one compares the number; this one pins the text: three decimals, a
        // blank and the abbreviation.
        EXPECT_EQ(page.m_distance, StrFormat(L"%.3lf %s", metres / perUnit[unit], abbreviations[unit]));
    }
}

TEST_F(GeoCalcModels, DistanceFailuresLeaveTheirText)
{
    DistancePage page;
    page.m_point1 = L"52.5, 13.25";
    page.m_point2 = L"52.6, 13.25";
    ASSERT_TRUE(page.Calculate());
    const std::wstring azimuth = page.m_azimuth;
    // Both points share a longitude and the second lies further north, so the azimuth is exactly
    // 0.
    EXPECT_EQ(azimuth, L"0.000 \u00B0 (0.000000)");

    // A failure puts its message in m_distance and leaves the azimuth of the last success
    // standing.
    page.m_point2.clear();
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_distance, L"Point 2: Invalid position value.");
    EXPECT_EQ(page.m_azimuth, azimuth);

    // Point 2 is still empty, so both points are bad now. The message names point 1, which shows
    // that it is read first.
    page.m_point1 = L"abc";
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_distance, L"Point 1: Invalid position value.");
    EXPECT_EQ(page.m_point1, L"abc"); // the input stays as typed

    page.m_point1 = L"52.5, 13.25";
    page.m_point2 = L"52.6, 13.25";
    // The points are valid again, so the method is the only thing left to fail.
    page.m_method = -1;
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_distance, L"Error in alg");

    // This page has no distance text, so its messages appear in m_point2, where the result would
    // be.
    ProjectionPage projection;
    projection.m_method = -1;
    EXPECT_FALSE(projection.Calculate());
    EXPECT_EQ(projection.m_point2, L"Error in method");
    projection.m_method = 0;
    projection.m_point1 = L"x";
    EXPECT_FALSE(projection.Calculate());
    EXPECT_EQ(projection.m_point2, L"Point 1: Invalid position value.");
}

TEST_F(GeoCalcModels, ProjectionAgreesWithDirectPeers)
{
    LV_REQUIRE_TOOL("GeodSolve");
    LV_REQUIRE_TOOL("RhumbSolve");
    LV_REQUIRE_TOOL("geod");
    struct Row {
        double lat, lon, bearing, metres;
    };
    // The rows cover a plain case, a long line in the southern hemisphere, the equator, a line
    // over the 180th meridian and a high latitude. In the fourth, 50 km east at 10 degrees north
    // is about 0.46 degrees, so 179.9 ends near -179.6.
    const Row rows[] = {{52.5, 13.25, 45, 100000},
                        {-33.9, 151.2, 250.5, 4000000},
                        {0, 0, 90, 1000},
                        {10, 179.9, 90, 50000},
                        {70, -20, 315, 750000.25}};
    std::string input;
    for (const Row& r : rows)
        input += StrFormatA("%.7f %.7f %.9f %.6f\n", r.lat, r.lon, r.bearing, r.metres);
    struct Peer {
        int method;
        std::string command;
    };
    const Peer peers[] = {{kGeoVincenty, "GeodSolve -p 9"},
                          {kGeoGreatCircle, std::string("geod +R=") + kSphere + " -f %.10f"},
                          {kGeoRhumbLine, std::string("RhumbSolve -e ") + kSphere + " 0 -p 9"}};
    for (const Peer& peer : peers) {
        const std::vector<std::string> lines = RunPeer(peer.command, input);
        ASSERT_EQ(lines.size(), std::size(rows));
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(peer.command + ": " + lines[i]);
            double lat = 0, lon = 0;
            ASSERT_TRUE(ReadPeerNumbers(lines[i], lat, lon));
            ProjectionPage page;
            page.m_method = peer.method;
            page.m_point1 = PointText(rows[i].lat, rows[i].lon);
            // Three decimals lose nothing here: the bearings have at most one and the distances at
            // most two, so page and peer work from equal values.
            page.m_bearing = StrFormat(L"%.3lf", rows[i].bearing);
            page.m_dist = StrFormat(L"%.3lf", rows[i].metres);
            ASSERT_TRUE(page.Calculate());
            // The result is a text, so it is read back by our own parser before it is compared.
            ParsedLatLon out;
            ASSERT_TRUE(out.Parse(page.m_point2)) << WideToUtf8(page.m_point2);
            // A millionth of a degree is about 11 cm on the ground.
            EXPECT_NEAR(out.m_lat, lat, 1e-6);
            // Compared as an angle, so that a longitude near the 180th meridian agrees whichever
            // sign it was written with.
            EXPECT_LT(AngleDiff(out.m_lon, lon), 1e-6);
        }
    }
}

TEST_F(GeoCalcModels, ProjectionReadsAndRewritesItsNumbers)
{
    EXPECT_EQ(UnitName(4, true), L"statue miles");
    EXPECT_EQ(UnitName(4, false), L"internat. statue miles");
    ProjectionPage page;
    page.m_unit = 4;
    // Nine decimals matter for the check to a millimetre below, as 1e-7 degrees is already about a
    // centimetre.
    page.m_point1 = L"0.000000000, 0.000000000";
    page.m_bearing = L"90";
    page.m_dist = L"1";
    ASSERT_TRUE(page.Calculate());
    EXPECT_EQ(page.m_bearing, L"90.000");
    EXPECT_EQ(page.m_dist, L"1.000");
    ParsedLatLon out;
    ASSERT_TRUE(out.Parse(page.m_point2)) << WideToUtf8(page.m_point2);
    // One statute mile along the equator is 1609.344 m, so measuring back to (0, 0) has to give
    // that.
    EXPECT_NEAR(GeoDistance(0, 0, out.m_lon, out.m_lat, kGeoVincenty), 1609.344, 0.001);

    // A leading number counts; none, "inf" and "nan" read as 0.
    const std::pair<const wchar_t*, const wchar_t*> numbers[] = {
        {L"12.5 km", L"12.500"}, {L"", L"0.000"},    {L"abc", L"0.000"},
        {L"inf", L"0.000"},      {L"nan", L"0.000"}, {L"1e999", L"0.000"}};
    for (const auto& [text, expected] : numbers) {
        page.m_point1 = L"10, 10";
        // Calculate rewrites the field with three decimals, so each text has to be put in anew.
        // "1e999" is too large for a double and ends up as 0 like "inf".
        page.m_bearing = text;
        ASSERT_TRUE(page.Calculate());
        EXPECT_EQ(page.m_bearing, expected) << WideToUtf8(text);
    }
}

// Our notations in GeoConvert's words: "52 30 44.44 N, 013 15 35.56 W" becomes
// "52:30:44.44N 013:15:35.56W", "28U 618087E 5819448N" becomes "28n 618087 5819448".
// The tolerance is one unit of the last digit written, in degrees. Empty for GEOREF,
// which GeoConvert does not read.
std::string ForGeoConvert(const std::wstring& text, bool utm, double& tolerance)
{
    std::string out;
    if (utm) {
        int zone = 0;
        char band = 0;
        double east = 0, north = 0;
        std::wstring plain = text; // scanf's %lf would take the E of "618087E" for an exponent
        for (wchar_t& c : plain) {
            // Blanks out only an E or N that directly follows a digit: "28U 618087E 5819448N"
            // becomes "28U 618087  5819448 ", and scanf passes over the extra blanks. The first
            // character is left out because it has none before it to look at.
            if (&c != &plain[0] && (c == L'E' || c == L'N') && (&c)[-1] >= L'0' && (&c)[-1] <= L'9')
                c = L' ';
        }
        if (std::swscanf(plain.c_str(), L"%d%c %lf %lf", &zone, &band, &east, &north) != 4)
            return {};
        // A metre is about 0.9e-5 degrees of latitude and, at 52 degrees, about 1.5e-5 of
        // longitude, so one figure covers both.
        tolerance = 2e-5; // a metre, at 52 degrees north
        // GeoConvert is given a hemisphere in place of the band letter. Bands from N upwards lie
        // in the north, so U gives n.
        return StrFormatA("%d%c %.0f %.0f", zone, band >= 'N' ? 'n' : 's', east, north);
    }
    const size_t comma = text.find(L',');
    if (comma == std::wstring::npos)
        return {};
    // Each half sets the tolerance, so the longitude's stays. Both halves share one notation and
    // would give the same value.
    for (const std::wstring& half : {text.substr(0, comma), text.substr(comma + 1)}) {
        std::string numbers, hemisphere;
        int parts = 0, decimals = 0;
        std::wstring token;
        std::wistringstream words(half);
        // Sorts a word's characters into hemisphere letters and number characters and drops the
        // rest, such as degree signs. A word such as "W" adds only to the hemisphere and does not
        // count as a part.
        while (words >> token) {
            std::string plain;
            for (wchar_t c : token) {
                if (c == L'N' || c == L'S' || c == L'E' || c == L'W')
                    hemisphere += static_cast<char>(c);
                else if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'+' || c == L'-')
                    plain += static_cast<char>(c);
            }
            if (plain.empty())
                continue;
            // The colon goes before each part but the first, so 013, 15 and 35.56 become
            // 013:15:35.56.
            numbers += (parts++ ? ":" : "") + plain;
            const size_t dot = plain.find('.');
            // Overwritten for each part, so the decimals of the last and smallest one count.
            decimals = dot == std::string::npos ? 0 : static_cast<int>(plain.size() - dot - 1);
        }
        if (parts == 0)
            return {};
        // Each further part divides by 60. For degrees, minutes and seconds with two decimals this
        // is 0.01 / 3600, about 2.8e-6 degrees.
        tolerance = std::pow(10.0, -decimals) / std::pow(60.0, parts - 1);
        out += (out.empty() ? "" : " ") + numbers + hemisphere;
    }
    return out;
}

TEST_F(GeoCalcModels, FormatPresetsReadBackByGeoConvert)
{
    LV_REQUIRE_TOOL("GeoConvert");
    // One positive and one negative value, so both a plain and a signed or western half are
    // written.
    const double lat = 52.5123456, lon = -13.2598765;
    int checked = 0;
    // Presets are numbered from 1, so the count itself is a valid number.
    for (int preset = 1; preset <= FormatPage::PresetCount(); ++preset) {
        SCOPED_TRACE(preset);
        FormatPage page;
        page.m_input = PointText(lat, lon);
        page.m_preset = {preset, 2, 5};
        page.Calculate();
        const std::wstring text = page.m_result[0];
        ASSERT_NE(text, kInvalidPosition);
        // Our own reader takes every preset back, GEOREF to its hundredths of a minute.
        ParsedLatLon back;
        ASSERT_TRUE(back.Parse(text)) << WideToUtf8(text);
        // A hundredth of a minute is about 1.7e-4 degrees, which sets this bound for GEOREF.
        EXPECT_NEAR(back.m_lat, lat, 2e-4);
        EXPECT_NEAR(back.m_lon, lon, 2e-4);
        double tolerance = 0;
        const std::string peerText = ForGeoConvert(text, back.m_latFormat == L"%U", tolerance);
        // The parser reports which notation it recognised, and %G is GEOREF. It leaves the loop
        // early and is not counted in checked.
        if (back.m_latFormat == L"%G") {
            EXPECT_TRUE(peerText.empty());
            continue;
        }
        ASSERT_FALSE(peerText.empty()) << WideToUtf8(text);
        lvtest::TempDir dir;
        lvtest::WriteFileBytes(dir / "in.txt", peerText + "\n");
        std::string output;
        ASSERT_EQ(lvtest::RunCommand("GeoConvert -p 6 < " + (dir / "in.txt").string(), &output), 0);
        double plat = 0, plon = 0;
        ASSERT_TRUE(ReadPeerNumbers(output, plat, plon)) << peerText << " -> " << output;
        EXPECT_NEAR(plat, lat, tolerance) << peerText;
        EXPECT_NEAR(plon, lon, tolerance) << peerText;
        ++checked;
    }
    // One less than the presets because of GEOREF. The count also catches further presets that
    // would be passed over.
    EXPECT_EQ(checked, FormatPage::PresetCount() - 1);
    FormatPage bad;
    bad.m_input = L"abc";
    // Repeated on the same page to show that a failure leaves nothing behind that changes the next
    // one.
    for (int i = 0; i < 3; ++i) {
        bad.Calculate();
        for (const std::wstring& result : bad.m_result)
            EXPECT_EQ(result, kInvalidPosition);
    }
}

// The flattening f is the ratio itself; the command below turns it into 1 / f for +rf.
struct DatumPeerParams {
    double a, f, dx, dy, dz;
};

DatumPeerParams RowParams(int index)
{
    DatumParameters datum;
    EXPECT_TRUE(GeoDatumTable::GetDatum(index, datum));
    return {datum.GetA(), datum.GetF(), datum.m_dx, datum.m_dy, datum.m_dz};
}

TEST_F(GeoCalcModels, DatumShiftAgreesWithCctForRowPairs)
{
    LV_REQUIRE_TOOL("cct");
    const int rows = static_cast<int>(GeoDatumTable::GetRows().size());
    // Pins the size of the table. Rows end at 128, so a stored 129 stands for "User" in the
    // section test further down.
    ASSERT_EQ(rows, 129);
    const int wgs84 = GeoDatumTable::GetWgs84Index();
    ASSERT_EQ(GeoDatumTable::GetListText(wgs84), L"WGS-84 [WGS-84]");
    const double lat = 48.123456789, lon = 11.987654321;
    for (int i = 0; i < rows; ++i) {
        // Each row to WGS-84, and to a row far down the table.
        for (int j : {wgs84, (i + 37) % rows}) {
            // The wrap keeps the second target in the table: row 100 goes with (100 + 37) % 129 =
            // 8.
            SCOPED_TRACE(WideToUtf8(GeoDatumTable::GetListText(i)) + " -> " +
                         WideToUtf8(GeoDatumTable::GetListText(j)));
            const DatumPeerParams s = RowParams(i), t = RowParams(j);
            // cct reads longitude first, then latitude, height and time. The axis and flattening
            // differences are target minus source, but the shifts are source minus target: each
            // row's shift leads to WGS-84, so the way to another row adds the source's and takes
            // off the target's.
            std::string command = StrFormatA(
                "echo '%.9f %.9f 0 0' | cct -d 10 +proj=molodensky +a=%.6f +rf=%.12f +da=%.6f +df=%.15g "
                "+dx=%.6f +dy=%.6f +dz=%.6f",
                lon, lat, s.a, 1 / s.f, t.a - s.a, t.f - s.f, s.dx - t.dx, s.dy - t.dy, s.dz - t.dz);
            std::string output;
            ASSERT_EQ(lvtest::RunCommand(command, &output), 0) << command;
            double plon = 0, plat = 0;
            // The output keeps the input's order, so longitude is read first here, unlike with the
            // other peers.
            ASSERT_TRUE(ReadPeerNumbers(output, plon, plat)) << output;
            DatumPage page;
            // Nine decimals are about a tenth of a millimetre, so rounding in the text hardly uses
            // up the millimetre allowed below.
            page.m_position = StrFormat(L"%.9lf, %.9lf", lat, lon);
            page.m_side[0].m_datum = i;
            page.m_side[1].m_datum = j;
            ASSERT_TRUE(page.Calculate()) << WideToUtf8(page.m_result);
            ParsedLatLon out;
            ASSERT_TRUE(out.Parse(page.m_result)) << WideToUtf8(page.m_result);
            EXPECT_LT(GeoDistance(plon, plat, out.m_lon, out.m_lat, kGeoVincenty), 0.001);
        }
    }
}

TEST_F(GeoCalcModels, DatumPageEdgeCases)
{
    DatumPage page;
    const int wgs84 = GeoDatumTable::GetWgs84Index();
    EXPECT_EQ(page.m_side[0].m_datum, wgs84);
    page.m_position = L"52.50000000, 13.25000000";
    ASSERT_TRUE(page.Calculate());
    // With the same datum on both sides the text comes back exactly, in the notation it was given
    // in.
    EXPECT_EQ(page.m_result, page.m_position);
    EXPECT_EQ(page.m_distance, L"point to point distance: 0.000m");

    // A shift that leaves -180 comes back near +180.
    page.m_position = L"0.0000000, -179.9999990";
    page.m_side[1].m_datum = GeoDatumTable::Find(L"European 1950");
    ASSERT_TRUE(page.Calculate());
    ParsedLatLon out;
    ASSERT_TRUE(out.Parse(page.m_result));
    // The start lies 1e-6 degrees, about 11 cm, east of the 180th meridian. The shift goes west by
    // more than that, and the result must be written as nearly +180 and not as something below
    // -180.
    EXPECT_GT(out.m_lon, 179.99);

    // "User" with a = 0 points at the field by its label.
    page.m_side[0].m_datum = DatumPage::UserIndex();
    // The shifts are valid numbers, so that the semi-major axis is the first field to fail.
    page.m_side[0].m_dx = L"0";
    page.m_side[0].m_dy = L"0";
    page.m_side[0].m_dz = L"0";
    page.m_side[0].m_a = L"0";
    page.m_side[0].m_third = L"6356752.3142";
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_result, L"semi-major (a): Invalid value");
    EXPECT_EQ(page.m_errorField, DatumPage::Field::A);
    EXPECT_EQ(page.m_errorSide, 0);
    // Numbers are whole C-form texts: a comma, "nan", "inf" and trailing text fail.
    for (const wchar_t* text : {L"6378137,0", L"nan", L"inf", L"6378137m", L""}) {
        // The same field is used again and again, as the rest of side 0 is in order.
        page.m_side[0].m_a = text;
        EXPECT_FALSE(page.Calculate()) << WideToUtf8(text);
    }
    // With side 0 repaired the error has to move to side 1, where 1e999 is too large for a double.
    page.m_side[0].m_a = L"6378137";
    page.m_side[1].m_datum = DatumPage::UserIndex();
    page.m_side[1].m_dx = L"1e999";
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_result, L"dX: Invalid value");
    EXPECT_EQ(page.m_errorSide, 1);
    // The bad dX on side 1 is still there, so the new message shows that the position is checked
    // before the datums.
    page.m_position = L"abc";
    EXPECT_FALSE(page.Calculate());
    EXPECT_EQ(page.m_result, L"From (latitude,longitude): Invalid value");
    EXPECT_EQ(page.m_errorField, DatumPage::Field::Position);
}

TEST_F(GeoCalcModels, DatumFlatteningSwitchRoundTrips)
{
    DatumPage page;
    DatumPage::Side& side = page.m_side[0];
    side.m_datum = GeoDatumTable::GetWgs84Index();
    // Fills the side's fields from the table row. m_third holds the semi-minor axis, or the
    // reciprocal flattening while m_flattening is set.
    page.Refresh(0);
    EXPECT_EQ(side.m_a, L"6378137.000");
    EXPECT_EQ(side.m_third, L"6356752.3142");
    side.m_flattening = true;
    page.Refresh(0);
    EXPECT_EQ(side.m_third, L"298.2572236");

    // A user datum keeps its values and converts them when the box changes.
    side.m_datum = DatumPage::UserIndex();
    // The field still holds 298.2572236 from the table row. Going to "User" with the box cleared
    // has to turn that value back into the semi-minor axis.
    side.m_flattening = false;
    page.Refresh(0);
    EXPECT_EQ(side.m_third, L"6356752.3142");
    EXPECT_EQ(page.m_side[0].m_a, L"6378137.000");
    side.m_flattening = true;
    page.Refresh(0);
    // The axis is good to half of its last digit, 0.00005 m. Against a - b = 21384.6858 m that
    // moves 298.257 by about 7e-7, just inside the tolerance.
    EXPECT_NEAR(LeadingNumber(side.m_third), 298.257223563, 1e-6); // from b's 4 decimals
    side.m_flattening = false;
    page.Refresh(0);
    EXPECT_EQ(side.m_third, L"6356752.3142");
    page.Refresh(0); // unchanged box: nothing recomputed
    EXPECT_EQ(side.m_third, L"6356752.3142");
    // With a = 0 no reciprocal flattening can be formed, so the field is left empty.
    side.m_a = L"0";
    side.m_flattening = true;
    page.Refresh(0);
    EXPECT_EQ(side.m_third, L"");
}

TEST_F(GeoCalcModels, DatumSwapCarriesResultAndSides)
{
    DatumPage page;
    page.m_position = L"50.0000000, 10.0000000";
    page.m_side[0].m_datum = GeoDatumTable::Find(L"Potsdam Rauenberg DHDN");
    page.Refresh(0);
    ASSERT_TRUE(page.Calculate());
    const std::wstring shifted = page.m_result;
    // Swap also calculates: the shifted position becomes the input, the sides change places with
    // their field texts, and m_result then holds the way back.
    page.Swap();
    EXPECT_EQ(page.m_side[1].m_datum, GeoDatumTable::Find(L"Potsdam Rauenberg DHDN"));
    EXPECT_EQ(page.m_side[1].m_dx, L"606.0");
    ASSERT_TRUE(page.m_errorField == DatumPage::Field::None);
    ParsedLatLon back;
    ASSERT_TRUE(back.Parse(page.m_result));
    // The start was latitude 50, longitude 10; GeoDistance takes them the other way round.
    EXPECT_LT(GeoDistance(10, 50, back.m_lon, back.m_lat, kGeoVincenty), 0.1); // Molodensky's round trip
    EXPECT_NE(shifted, page.m_result);
}

// Stored sections as they may be found: empty, out of range, "nan", written under a
// German locale. Each page opens on defaults that work and stores what it shows.
TEST_F(GeoCalcModels, StoredSectionsOpenCalculateAndStore)
{
    // A null text means that the key is not written at all, which is how the first row gets its
    // empty settings.
    struct Row {
        const char* name;
        const wchar_t* method;
        const wchar_t* unit;
        const wchar_t* datum;
        int expectMethod, expectUnit;
    };
    const int wgs84 = GeoDatumTable::GetWgs84Index();
    // The fallbacks differ. A method out of range becomes -1 and ends in an error text, while a
    // unit out of range becomes 1, metres. "nan" gives method 0 but unit 1, and an unusable datum
    // falls back to WGS-84.
    const Row rows[] = {
        {"empty", nullptr, nullptr, nullptr, 0, 1}, {"out of range", L"7", L"99", L"500", -1, 1},
        {"negative", L"-1", L"-3", L"-2", -1, 1},   {"nan", L"nan", L"nan", L"nan", 0, 1},
        {"in range", L"2", L"3", L"129", 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row, so that nothing saved by the row before is found. TearDown is
        // not disturbed, because m_previous was taken in SetUp and the value returned here is
        // dropped.
        store = std::make_shared<lvtest::TextProfileStore>();
        SetActiveProfileStore(store);
        auto put = [&](const wchar_t* section, const wchar_t* key, const wchar_t* value) {
            if (value)
                store->WriteString(section, key, value);
        };
        put(DistancePage::kSection, L"Method", row.method);
        put(DistancePage::kSection, L"Unit", row.unit);
        put(DatumPage::kSection, L"IdxDatum1", row.datum);
        // Stored for each row, though a side with a datum from the table takes its axis from
        // there.
        put(DatumPage::kSection, L"dA1", L"6378137,5"); // a German-locale number
        store->WriteString(DistancePage::kSection, L"Point1", L"52.5, 13.25");
        store->WriteString(DistancePage::kSection, L"Point2", L"52,6; 13,25");
        store->WriteString(DatumPage::kSection, L"Point1", L"52.5, 13.25");

        DistancePage distance;
        // Load also calculates, so the distance text is there without a call to Calculate.
        distance.Load();
        EXPECT_EQ(distance.m_method, row.expectMethod);
        EXPECT_EQ(distance.m_unit, row.expectUnit);
        if (row.expectMethod >= 0) {
            EXPECT_NE(distance.m_distance.find(L'.'), std::wstring::npos) << WideToUtf8(distance.m_distance);
        } else {
            EXPECT_EQ(distance.m_distance, L"Error in alg");
        }
        distance.Save();
        DistancePage again;
        again.Load();
        // A point has to come through saving and loading unchanged.
        EXPECT_EQ(again.m_point1, distance.m_point1);

        DatumPage datum;
        datum.Load();
        const bool user = row.datum && std::wstring(row.datum) == L"129";
        EXPECT_EQ(datum.m_side[0].m_datum, user ? DatumPage::UserIndex() : wgs84);
        EXPECT_EQ(datum.m_side[1].m_datum, wgs84);
        if (user) {
            // No shifts were stored for the "User" side, and the empty dX is reported before the
            // axis with its comma is reached.
            EXPECT_EQ(datum.m_result, L"dX: Invalid value");
        } else {
            EXPECT_EQ(datum.m_distance, L"point to point distance: 0.000m");
        }
        datum.Save();
    }
}

} // namespace geocalctest
