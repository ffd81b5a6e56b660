// The label reader on hand-made LBL (and NET) data: references of every kind, offsets at
// and past the ends of their sections, code pages, and the country, region, city and
// postal-code records.
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/MapBuilder.h"

namespace {

using lvtest::AddLabel;
using lvtest::LblContents;
using lvtest::Le;
using lvtest::MapLevel;
using lvtest::MapSubdivision;
using lvtest::StdPoint;

constexpr double kUnit = 360.0 / 16777216.0;

std::wstring Label(const GarminLbl& lbl, uint32_t offset, int kind)
{
    GarminLabel label;
    return lbl.GetLabel(label, offset, kind) ? label.text : L"<fail>";
}

TEST(GarminLblTest, ReferencesOfEveryKind)
{
    LblContents contents;
    contents.labelShift = 1;
    contents.poiShift = 2;
    const uint32_t main = AddLabel(contents, "MAIN STREET");
    const uint32_t cafe = AddLabel(contents, "CAF\xC9 Z\xDCRICH");
    contents.pois =
        Le(cafe, 3) + Le(0, 1) + Le(main | 0x400000, 3) + Le(0, 1); // flag bits above 22 are no part
    const std::string roads = Le(0, 4) + Le(main | 0x800000, 3) + Le(0, 5);
    auto map = lvtest::BuildMap({MapLevel{}}, &contents, lvtest::BuildNetBytes(roads, 2));
    GarminLbl lbl(map.image.get());
    ASSERT_TRUE(lbl.HasLabels());
    EXPECT_EQ(lbl.GetEncoding(), 9);
    EXPECT_EQ(lbl.GetCodePage(), 1252);

    EXPECT_EQ(Label(lbl, main, kGarminLabelText), L"Main Street");
    EXPECT_EQ(Label(lbl, cafe, kGarminLabelText), L"Caf\u00e9 Z\u00fcrich");
    EXPECT_EQ(Label(lbl, 0, kGarminLabelPoi), L"Caf\u00e9 Z\u00fcrich");
    EXPECT_EQ(Label(lbl, 1, kGarminLabelPoi), L"Main Street");
    EXPECT_EQ(Label(lbl, 1, kGarminLabelRoad), L"Main Street"); // record at 1 << 2
    EXPECT_EQ(Label(lbl, 0, kGarminLabelText), L"<fail>");      // offset 0: no label
    EXPECT_EQ(Label(lbl, main, 3), L"<fail>");

    // The source names the thing: the label itself, or the record that refers to it.
    GarminLabel a, b, c;
    ASSERT_TRUE(lbl.GetLabel(a, main, kGarminLabelText));
    ASSERT_TRUE(lbl.GetLabel(b, 1, kGarminLabelPoi));
    ASSERT_TRUE(lbl.GetLabel(c, 1, kGarminLabelRoad));
    EXPECT_NE(a.source, b.source);
    EXPECT_NE(b.source, c.source);
    GarminLabel again;
    ASSERT_TRUE(lbl.GetLabel(again, 1, kGarminLabelRoad));
    EXPECT_EQ(again.source, c.source);

    // Without NET a road reference has no label.
    auto noNet = lvtest::BuildMap({MapLevel{}}, &contents);
    EXPECT_EQ(Label(GarminLbl(noNet.image.get()), 1, kGarminLabelRoad), L"<fail>");
    EXPECT_FALSE(GarminLbl(nullptr).HasLabels());
    EXPECT_EQ(Label(GarminLbl(nullptr), main, kGarminLabelText), L"<fail>");
}

// The reader keeps the last few labels found: asked again, in any order and from several
// threads at once, every reference gives what a fresh reader gives, the same offset of
// another kind included, and a failed look-up stays failed.
TEST(GarminLblTest, RepeatedLookUpsGiveWhatAFreshReaderGives)
{
    LblContents contents;
    std::vector<uint32_t> labels;
    for (int i = 0; i < 20; ++i)
        labels.push_back(AddLabel(contents, "STREET " + std::to_string(i)));
    for (uint32_t label : labels)
        contents.pois += Le(label, 3);
    auto map = lvtest::BuildMap({MapLevel{}}, &contents);
    struct Ref {
        uint32_t offset;
        int kind;
    };
    std::vector<Ref> refs;
    for (size_t i = 0; i < labels.size(); ++i) {
        refs.push_back({labels[i], kGarminLabelText});
        refs.push_back({static_cast<uint32_t>(3 * i), kGarminLabelPoi});
        refs.push_back({static_cast<uint32_t>(i), kGarminLabelText}); // mostly inside a label
    }
    refs.push_back({0x3FFFFF, kGarminLabelText});
    auto fresh = [&](const Ref& ref, GarminLabel& out) {
        return GarminLbl(map.image.get()).GetLabel(out, ref.offset, ref.kind);
    };

    const GarminLbl& shared = map.image->GetLbl();
    auto check = [&](unsigned seed, int& mismatches) {
        std::mt19937 random(seed);
        for (int n = 0; n < 2000; ++n) {
            // Neighbours repeat often, so that both hits and replacements happen.
            const Ref& ref = refs[random() % 4 == 0 ? random() % refs.size() : random() % 12];
            GarminLabel got, want;
            const bool found = shared.GetLabel(got, ref.offset, ref.kind);
            if (found != fresh(ref, want) || (found && (got.text != want.text || got.source != want.source)))
                ++mismatches;
        }
    };
    int alone = 0;
    check(1, alone);
    EXPECT_EQ(alone, 0);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(check, 10 + t, std::ref(mismatches[t]));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Offset 0 is refused only where it holds mkgmap's empty label (a zero byte); labels that
// begin with a real one, as other compilers write them, name it at offset 0.
TEST(GarminLblTest, OffsetZeroIsRefusedOnlyForTheEmptyLabel)
{
    struct Case {
        const char* what;
        uint8_t encoding;
        std::string labels;
        const wchar_t* atZero;
    } cases[] = {
        {"8-bit, empty label first", 9, std::string("\0MAIN\0", 6), L"<fail>"},
        {"8-bit, real label first", 9, std::string("MAIN\0", 5), L"Main"},
        {"6-bit, empty label first", 6, std::string(1, '\0') + lvtest::SixBitText("HAUPT"), L"<fail>"},
        {"6-bit, real label first", 6, lvtest::SixBitText("HAUPT"), L"Haupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LblContents contents;
        contents.encoding = c.encoding;
        contents.labels = c.labels;
        auto map = lvtest::BuildMap({MapLevel{}}, &contents);
        GarminLbl lbl(map.image.get());
        EXPECT_EQ(Label(lbl, 0, kGarminLabelText), c.atZero);
    }
}

TEST(GarminLblTest, OffsetsAtTheEndsOfTheirSections)
{
    LblContents contents;
    contents.labelShift = 2;
    AddLabel(contents, "A");
    const uint32_t last = AddLabel(contents, "LAST");
    contents.pois = Le(last, 3);
    contents.poiShift = 1;
    auto map = lvtest::BuildMap({MapLevel{}}, &contents, lvtest::BuildNetBytes(Le(last, 3) + "xx", 1));
    GarminLbl lbl(map.image.get());
    const uint32_t length = static_cast<uint32_t>(contents.labels.size());
    EXPECT_EQ(Label(lbl, last, kGarminLabelText), L"Last");

    struct Case {
        uint32_t offset;
        int kind;
    } cases[] = {
        {length >> 2, kGarminLabelText}, // at the end after scaling
        {length, kGarminLabelText},      // inside the unscaled length, far past it scaled
        {length + 1, kGarminLabelText},
        {0x3FFFFF, kGarminLabelText},
        {1, kGarminLabelPoi}, // a POI record needs 3 bytes: 2 remain
        {2, kGarminLabelPoi},
        {2, kGarminLabelRoad}, // 1 byte remains of the road record
        {3, kGarminLabelRoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " kind " << c.kind);
        EXPECT_EQ(Label(lbl, c.offset, c.kind), L"<fail>");
    }
    EXPECT_EQ(Label(lbl, 0, kGarminLabelPoi), L"Last");
    EXPECT_EQ(Label(lbl, 0, kGarminLabelRoad), L"Last");

    // A label without its zero byte stops at the end of the section, before the next one.
    LblContents open;
    open.labels = std::string("\0LAST", 5);
    open.countries = "XYZ";
    auto unterminated = lvtest::BuildMap({MapLevel{}}, &open);
    EXPECT_EQ(Label(GarminLbl(unterminated.image.get()), 1, kGarminLabelText), L"Last");
}

TEST(GarminLblTest, EncodingsAndCodePages)
{
    struct Case {
        uint16_t headerLength;
        uint8_t encoding;
        uint16_t codePage;
        std::string bytes;
        std::wstring want;
    } cases[] = {
        {196, 9, 1251, "\xCF\xE5\xEA\xE0\xF0\xED\xFF", L"\u041f\u0435\u043a\u0430\u0440\u043d\u044f"},
        {171, 9, 1251, "\xCF\xE5", L"\u041f\u0435"}, // the code page field is read from 171 bytes on
        {170, 9, 1251, "\xCF\xE5", L"\u00cf\u00e5"}, // a shorter header: Windows-1252
        {196, 10, 65001, "M\xC3\x9CHLE", L"M\u00fchle"},
        {196, 6, 0, lvtest::SixBitText("HAUPT STR"), L"Haupt Str"},
        {196, 7, 1252, "ABC", L"<fail>"}, // an encoding no decoder knows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headerLength << "/" << int{c.encoding} << "/" << c.codePage);
        LblContents contents;
        contents.headerLength = c.headerLength;
        contents.encoding = c.encoding;
        contents.codePage = c.codePage;
        contents.labels = std::string(2, '\0');
        contents.labels += c.bytes;
        auto map = lvtest::BuildMap({MapLevel{}}, &contents);
        EXPECT_EQ(Label(GarminLbl(map.image.get()), 2, kGarminLabelText), c.want);
    }
}

// Cities, regions, countries and postal codes of a map whose city "LOMDORF" is the second
// indexed point of subdivision 3 (the only one of level 0).
struct Gazetteer {
    lvtest::BuiltMap map;
    uint32_t lomdorf = 0;
};

Gazetteer MakeGazetteer(uint16_t citySize = 5)
{
    Gazetteer g;
    LblContents contents;
    const uint32_t land = AddLabel(contents, "TESTLAND\x1DTL");
    const uint32_t tal = AddLabel(contents, "LOMTAL");
    g.lomdorf = AddLabel(contents, "LOMDORF");
    const uint32_t unterlom = AddLabel(contents, "UNTERLOM");
    const uint32_t zip = AddLabel(contents, "ab12");
    contents.countries = Le(land, 3);
    contents.regions = Le(1, 2) + Le(tal, 3) + Le(9, 2) + Le(tal, 3); // region 2 names a missing country
    contents.cities = Le(2, 1) + Le(3, 2) + Le(0x8000 | 1, 2) + // indexed point 2 of subdivision 3, region 1
                      Le(unterlom, 3) + Le(0x4000 | 1, 2) +     // by its label, in country 1
                      Le(0, 1) + Le(3, 2) + Le(0x8000 | 1, 2) + // point 0: none
                      Le(unterlom, 3) + Le(7, 2);               // a region that does not exist
    contents.citySize = citySize;
    contents.zips = Le(zip, 3);

    MapSubdivision top, a, b;
    b.lon = 1000;
    b.lat = 2000;
    b.indexedPoints = StdPoint(0x0b, 0, 0, 0, 0x01) + StdPoint(0x0b, g.lomdorf, 16, -32);
    b.points = StdPoint(0x2a, 0, 0, 0);
    g.map = lvtest::BuildMap({MapLevel{2, 20, {top}}, MapLevel{1, 22, {a}}, MapLevel{0, 24, {b}}}, &contents);
    return g;
}

TEST(GarminLblTest, CitiesRegionsCountriesAndPostalCodes)
{
    Gazetteer g = MakeGazetteer();
    GarminLbl lbl(g.map.image.get());
    EXPECT_EQ(lbl.GetRecordCount(GarminLbl::kCountries), 1u);
    EXPECT_EQ(lbl.GetRecordCount(GarminLbl::kRegions), 2u);
    EXPECT_EQ(lbl.GetRecordCount(GarminLbl::kCities), 4u);
    EXPECT_EQ(lbl.GetRecordCount(GarminLbl::kZips), 1u);

    std::wstring name, region, country;
    ASSERT_TRUE(lbl.GetCountry(country, 1));
    EXPECT_EQ(country, L"Testland\x1DTl");
    EXPECT_FALSE(lbl.GetCountry(country, 0));
    EXPECT_FALSE(lbl.GetCountry(country, 2));
    ASSERT_TRUE(lbl.GetRegion(region, country, 1));
    EXPECT_EQ(region, L"Lomtal");
    EXPECT_EQ(country, L"Testland\x1DTl");
    ASSERT_TRUE(lbl.GetRegion(region, country, 2)); // its country cannot be read: emptied
    EXPECT_EQ(country, L"");
    EXPECT_FALSE(lbl.GetRegion(region, country, 3));

    GarminLatLon at;
    ASSERT_TRUE(lbl.GetCity(name, region, country, 1, &at));
    EXPECT_EQ(name, L"Lomdorf");
    EXPECT_EQ(region, L"Lomtal");
    EXPECT_EQ(country, L"Testland\x1DTl");
    EXPECT_DOUBLE_EQ(at.longitude, (1000 + 16) * kUnit);
    EXPECT_DOUBLE_EQ(at.latitude, (2000 - 32) * kUnit);
    ASSERT_TRUE(lbl.GetCity(name, region, country, 2, &at));
    EXPECT_EQ(name, L"Unterlom");
    EXPECT_EQ(region, L"");
    EXPECT_EQ(country, L"Testland\x1DTl");
    EXPECT_TRUE(std::isnan(at.latitude) && std::isnan(at.longitude));
    EXPECT_FALSE(lbl.GetCity(name, region, country, 3)); // point number 0
    ASSERT_TRUE(lbl.GetCity(name, region, country, 4));
    EXPECT_EQ(region + country, L"");
    EXPECT_FALSE(lbl.GetCity(name, region, country, 0));
    EXPECT_FALSE(lbl.GetCity(name, region, country, 5));

    ASSERT_TRUE(lbl.GetZip(name, 1));
    EXPECT_EQ(name, L"AB12");
    EXPECT_FALSE(lbl.GetZip(name, 2));

    GarminRgnPoint point;
    ASSERT_TRUE(lbl.FindCityPoint(point, 3, 1));
    EXPECT_EQ(point.GetType(), 0x0b01u);
    EXPECT_EQ(point.GetLevel(), 0u);
    EXPECT_FALSE(lbl.FindCityPoint(point, 3, 3)); // only two indexed points
    EXPECT_FALSE(lbl.FindCityPoint(point, 4, 1)); // no fourth subdivision
    EXPECT_FALSE(lbl.FindCityPoint(point, 0, 1));
    EXPECT_FALSE(lbl.FindCityPoint(point, 2, 1)); // level 1 has no indexed points
    EXPECT_EQ(point.GetRecord(), nullptr);

    Gazetteer wrongSize = MakeGazetteer(6);
    EXPECT_FALSE(GarminLbl(wrongSize.map.image.get()).GetCity(name, region, country, 1));
}

TEST(GarminLblTest, ObjectsDecodeTheirLabels)
{
    Gazetteer g = MakeGazetteer();
    GarminPointIterator it;
    it.Begin(g.map.image.get(), 0, 0);
    ASSERT_FALSE(it.AtEnd());
    GarminLatLon at;
    GarminLabel label;
    label.text = L"stale";
    ASSERT_TRUE(it.Current().Decode(at, &label)); // no label: emptied, still decoded
    EXPECT_EQ(label.text, L"");
    EXPECT_EQ(label.source, nullptr);
    std::wstring text;
    EXPECT_FALSE(it.Current().GetLabelText(text));
    it.Next();
    ASSERT_TRUE(it.Current().Decode(at, &label));
    EXPECT_EQ(label.text, L"Lomdorf");
    ASSERT_TRUE(it.Current().GetLabelText(text));
    EXPECT_EQ(text, L"Lomdorf");
}

} // namespace
