// The search index of map sets: the MDR header and records, the postal-code mean and the
// placing of house numbers, on hand-made bytes and on maps mkgmap compiled.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminNetIndex.h"
#include "garmin/img/GarminNetRoad.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "garmin/img/search/GarminIndex.h"
#include "garmin/img/search/GarminMdr.h"
#include "garmin/img/search/ZipHitAccumulator.h"
#include "model/geo/GeoLine.h"
#include "support/TestSupport.h"

namespace {

// Checks the search index from its header bytes up to house numbers. PutLe, MdrBytes and
// PutSection build small MDR sub-files in memory, from which ReadHeader gets section widths and
// bounded record counts. The next tests feed in single pieces by hand: postal-code hits, address
// records and name patterns. The last one opens a compiled map, finds a city and a road by name,
// and asks LocateHouseNumber for positions along that road.
void PutLe(std::string& bytes, size_t at, uint32_t value, int n)
{
    // Lowest byte first: 568 (0x238) in two bytes becomes 38 02. The string doesn't grow here, so
    // it must already hold at + n bytes.
    for (int i = 0; i < n; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An MDR sub-file of `size` bytes whose header is `headerLength` bytes long.
std::string MdrBytes(uint32_t headerLength, uint32_t size)
{
    std::string bytes(size, '\0');
    PutLe(bytes, 0, headerLength, 2);
    return bytes;
}

// Writes a 14-byte descriptor: offset 4, size 4, record size 2, flags 4. The size is in bytes, so
// a caller passes record count times record size.
void PutSection(std::string& bytes, uint32_t at, uint32_t offset, uint32_t size, uint32_t recordSize,
                uint32_t flags)
{
    PutLe(bytes, at, offset, 4);
    PutLe(bytes, at + 4, size, 4);
    PutLe(bytes, at + 8, recordSize, 2);
    PutLe(bytes, at + 10, flags, 4);
}

double Metres(const GarminLatLon& a, double lat, double lon)
{
    // GeoDistance takes longitude before latitude, the reverse of this helper's own arguments.
    return GeoDistance(a.longitude, a.latitude, lon, lat, 0);
}

} // namespace

// A width must hold the record count itself: 255 fits one byte, 256 needs two, 65536 three and
// 2^24 four. It follows the declared size even where that runs far past the 1024 bytes at hand.
TEST(GarminMdrTest, IndexWidthsFollowTheRecordCounts)
{
    std::string bytes = MdrBytes(568, 1024);
    PutSection(bytes, 0x1D, 600, 255 * 1, 1, 0);            // section 1: 255 maps
    PutSection(bytes, 0x2B + 14 * 3, 600, 256 * 2, 2, 0);   // section 5: 256 records
    PutSection(bytes, 0x2B + 14 * 4, 600, 65536 * 4, 4, 0); // section 6: 65536
    PutSection(bytes, 0x2B + 14 * 5, 600, 0x1000000, 1, 0); // section 7: 2^24
    PutLe(bytes, 0xDF, 600, 4);                             // string table of 16 bytes
    PutLe(bytes, 0xE3, 16, 4);
    GarminMdr mdr;
    ASSERT_TRUE(
        mdr.ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(mdr.sections[1].width, 1);
    EXPECT_EQ(mdr.sections[5].width, 2);
    EXPECT_EQ(mdr.sections[6].width, 3);
    EXPECT_EQ(mdr.sections[7].width, 4);
    EXPECT_EQ(mdr.sections[15].width, 3) << "string offsets take at least three bytes";
    EXPECT_EQ(mdr.sections[20].width, 1);

    // Records are read only where they lie whole in the sub-file.
    EXPECT_EQ(mdr.GetRecordCount(5), (1024u - 600u) / 2u);
    // Section 6 declares 65536 records of 4 bytes, but from offset 600 only (1024 - 600) / 4 = 106
    // lie in the data. Numbers start at 1, so 106 is the last whole record and 107 must be
    // refused.
    GarminMdrZip zip;
    EXPECT_TRUE(mdr.GetZip(1, zip));
    EXPECT_FALSE(mdr.GetZip(107, zip));
}

TEST(GarminMdrTest, DescriptorsBeyondTheHeaderAreNotRead)
{
    std::string bytes = MdrBytes(0x102, 1024);
    PutSection(bytes, 0x2B + 14 * 3, 300, 60, 6, 0);  // section 5, inside the header
    // A filled descriptor at offset 286, beyond the header length of 258: the count of 0 below
    // must come from that limit and not from empty bytes.
    PutSection(bytes, 0x102 + 14 * 2, 400, 60, 6, 2); // section 20, past it
    GarminMdr mdr;
    ASSERT_TRUE(
        mdr.ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(mdr.GetRecordCount(5), 10u);
    EXPECT_EQ(mdr.GetRecordCount(20), 0u);
    GarminMdrStreet street;
    EXPECT_FALSE(mdr.GetCityStreet(1, street));
    EXPECT_FALSE(mdr.ReadHeader(nullptr, 0));
}

TEST(ZipHitAccumulatorTest, AveragesAcrossTheDateLineAndPicksTheCommonestCity)
{
    ZipHitAccumulator acc;
    GarminLatLon mean;
    ZipHitAccumulator::Key key;
    EXPECT_FALSE(acc.Mean(mean, key));

    // Made-up addresses that serve only to tell the maps apart; no object lies there, so they must
    // not be dereferenced. A is the lower one, which decides the tie below.
    const auto* mapA = reinterpret_cast<const GarminSubImage*>(0x1000);
    const auto* mapB = reinterpret_cast<const GarminSubImage*>(0x2000);
    acc.Add({10.0, 179.9}, mapB, 7);
    // Taken as 180.1 beside 179.9 and 179.8, this longitude gives the mean 179.933; a plain
    // average of the three numbers would land near 59.9.
    acc.Add({12.0, -179.9}, mapA, 3);
    acc.Add({14.0, 179.8}, mapB, 7);
    ASSERT_TRUE(acc.Mean(mean, key));
    EXPECT_NEAR(mean.latitude, 12.0, 1e-9);
    EXPECT_NEAR(mean.longitude, 179.9333333333, 1e-6);
    EXPECT_EQ(key, ZipHitAccumulator::Key(mapB, 7));
    EXPECT_TRUE(acc.Contains(mapA, 3));
    EXPECT_FALSE(acc.Contains(mapA, 7));

    // A tie goes to the first pair in key order.
    acc.Reset();
    // B is added first, so order of arrival would choose it. Reset must have dropped the earlier
    // hits, or (B, 7) would win with two.
    acc.Add({1, 1}, mapB, 1);
    acc.Add({1, 1}, mapA, 2);
    ASSERT_TRUE(acc.Mean(mean, key));
    EXPECT_EQ(key, ZipHitAccumulator::Key(mapA, 2));
}

TEST(GarminIndexTest, FormatsAndCleansAddressHits)
{
    GarminAddressRecord r;
    r.country = L"Testland\x1dTL";
    r.city = L"Lomdorf";
    // The control character is a string of its own because, written in one literal, the escape
    // would swallow the A1 as further hex digits.
    r.street = std::wstring(1, L'\x02') + L"A1 Autobahn";
    GarminIndex::CleanAddress(r);
    EXPECT_EQ(r.country, L"Testland");
    EXPECT_EQ(r.street, L"Autobahn");
    EXPECT_EQ(GarminIndex::FormatAddressHit(r), L"Testland, Lomdorf, Autobahn");
    r.zip = L"8471";
    r.region = L"Lomtal";
    r.number = 12;
    EXPECT_EQ(GarminIndex::FormatAddressHit(r), L"Testland, 8471 Lomdorf (Lomtal), Autobahn 12");
    // With no space after the prefix the whole street goes, and the number must then follow the
    // city without a stray gap.
    r.street = std::wstring(1, L'\x02') + L"A1";
    GarminIndex::CleanAddress(r);
    EXPECT_EQ(r.street, L"");
    EXPECT_EQ(GarminIndex::FormatAddressHit(r), L"Testland, 8471 Lomdorf (Lomtal), 12");
}

// A leading = asks for the whole name, otherwise a part is enough; case and the accents used here
// don't count. With ignoreSpaces set, the blank may stand in the pattern or in the text.
TEST(GarminIndexTest, NameExpressionsMatchPartsWholeNamesAndAsciiForms)
{
    const struct {
        const wchar_t* pattern;
        const wchar_t* text;
        bool ignoreSpaces;
        bool match;
    } cases[] = {
        {L"dorf", L"Lomdorf", false, true},
        {L"=lomdorf", L"Lomdorf", false, true},
        {L"=lom", L"Lomdorf", false, false},
        {L"zurich", L"Café Zürich", false, true},
        {L"=cafe zurich", L"Café Zürich", false, true},
        {L"8471", L"84 71", true, true},
        {L"84 71", L"8471", true, true},
        {L"8471", L"84 71", false, false},
        {L"", L"anything", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GarminNameExpression(c.pattern, c.ignoreSpaces).Match(c.text), c.match)
            << c.pattern << " " << c.text;
    EXPECT_TRUE(GarminNameExpression(L"=").IsEmpty());
}

TEST(GarminIndexTest, HouseNumbersLieOnTheirPieceOfTheRoad)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::HouseNumbers);
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    lvtest::GarminFixtureMap g = lvtest::OpenGarminFixtureMap(fixture.img);
    ASSERT_NE(g.image, nullptr);
    const GarminLbl& lbl = g.image->GetLbl();

    uint32_t lomdorf = 0;
    // City records count from 1 and the last number equals the count, so 0 is free to mean not
    // found.
    for (uint32_t i = 1; i <= lbl.GetRecordCount(GarminLbl::kCities); ++i) {
        std::wstring name, region, country;
        if (lbl.GetCity(name, region, country, i) && name == L"Lomdorf")
            lomdorf = i;
    }
    ASSERT_NE(lomdorf, 0u);
    GarminNetRoad road;
    GarminNetIndex index;
    for (index.Begin(g.image.get(), 0); index.current < index.end; index.current += index.recordSize) {
        index.Read();
        GarminLabel label;
        if (index.roadRecord && lbl.GetLabel(label, index.labelOffset, kGarminLabelText) &&
            label.text == L"Dorfstrasse") {
            ASSERT_TRUE(road.Parse(g.image.get(), index.roadRecord));
        }
    }
    ASSERT_TRUE(road.IsParsed());

    // Dorfstrasse runs east along latitude 47.518 through junctions 51..55; mkgmap adds
    // number nodes at 8.506, 8.512 and 8.526. A single number on a side lies in the
    // middle of its piece between two nodes.
    const struct {
        int requested;
        int found;
        double longitude;
        const wchar_t* zip;
    } cases[] = {
        {5, 5, (8.515 + 8.522) / 2, L"8471"},
        {6, 6, (8.515 + 8.522) / 2, L"8472"}, // the other side has its own postal code
        {4, 4, (8.508 + 8.512) / 2, L"8472"},
        {9, 8, (8.522 + 8.526) / 2, L"8472"},  // past the last number: the nearest one, on either side
        {-3, 1, (8.502 + 8.506) / 2, L"8471"}, // before the first
    };
    for (const auto& c : cases) {
        GarminIndex::Location at;
        ASSERT_TRUE(GarminIndex::LocateHouseNumber(road, lomdorf, c.requested, at)) << c.requested;
        EXPECT_EQ(at.number, c.found);
        EXPECT_LT(Metres(at.position, 47.518, c.longitude), 5.0) << c.requested;
        std::wstring zip;
        EXPECT_TRUE(lbl.GetZip(zip, at.zipNumber));
        EXPECT_EQ(zip, c.zip) << c.requested;
    }
    GarminIndex::Location start;
    // Without a number the answer is the start of the road, node 51, and kNoNumber comes back as
    // the number.
    ASSERT_TRUE(GarminIndex::LocateHouseNumber(road, lomdorf, GarminAddressRecord::kNoNumber, start));
    EXPECT_EQ(start.number, GarminAddressRecord::kNoNumber);
    EXPECT_LT(Metres(start.position, osm.nodes.at(51).lat, osm.nodes.at(51).lon), 5.0);

    GarminIndex::Location none;
    // Number 5 exists on this road, so it is the city, none or a different one, that makes these
    // calls fail.
    EXPECT_FALSE(GarminIndex::LocateHouseNumber(road, 0, 5, none));
    EXPECT_FALSE(GarminIndex::LocateHouseNumber(road, lomdorf + 1, 5, none));
}
